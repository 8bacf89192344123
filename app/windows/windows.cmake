# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows game: qelvaro.exe, a windowed program (no console) that needs
# no DLL beyond Windows' own, with its manifest (per-monitor DPI awareness),
# icon and version in its resources. Included by the top-level CMakeLists.txt
# when QELVARO_WINDOW_BACKEND is win32.
enable_language(RC)

# The Win32 window backend, linked by the programs that open a real window.
add_library(window_backend STATIC platform/win32/win32_backend.cpp)
target_link_libraries(window_backend PUBLIC platform_objs user32 gdi32)

set(win_dir ${PROJECT_BINARY_DIR}/generated/windows)
set(win_icons
  ${PROJECT_SOURCE_DIR}/docs/icons/qelvaro-48.png
  ${PROJECT_SOURCE_DIR}/docs/icons/qelvaro-64.png
  ${PROJECT_SOURCE_DIR}/docs/icons/qelvaro-128.png
  ${PROJECT_SOURCE_DIR}/docs/icons/qelvaro-256.png)
add_custom_command(
  OUTPUT ${win_dir}/qelvaro.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${win_dir}
  COMMAND perl ${CMAKE_CURRENT_LIST_DIR}/png_to_ico.pl ${win_dir}/qelvaro.ico ${win_icons}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/png_to_ico.pl ${win_icons}
  COMMENT "Packing the icon"
  VERBATIM)
set(QELVARO_ICON_FILE ${win_dir}/qelvaro.ico)
set(QELVARO_MANIFEST_FILE ${CMAKE_CURRENT_LIST_DIR}/qelvaro.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qelvaro.rc.in ${win_dir}/qelvaro.rc @ONLY)
set_source_files_properties(${win_dir}/qelvaro.rc PROPERTIES
  OBJECT_DEPENDS "${win_dir}/qelvaro.ico;${QELVARO_MANIFEST_FILE}")

add_executable(qelvaro WIN32 app/windows_main.cpp ${win_dir}/qelvaro.rc)
target_link_libraries(qelvaro PRIVATE game window_backend)
# -municode: the entry point is wmain, the arguments UTF-16.
# --no-insert-timestamp: the same sources give the same qelvaro.exe, byte for
# byte (the linker would stamp the build time into the PE header).
target_compile_options(qelvaro PRIVATE -municode)
# --dynamicbase, --high-entropy-va, --nxcompat: ASLR at high entropy and DEP,
# whatever the linker's defaults (scripts/windows_build.bash checks the
# header).
target_link_options(qelvaro PRIVATE -municode -mwindows -Wl,--no-insert-timestamp
                    -Wl,--dynamicbase,--high-entropy-va,--nxcompat)

# The pace of play in the Win32 window and the level-3 frame
# (bench/run_wine_benches.sh): the benchmarks of a Windows build, which has
# no Google Benchmark.
if(QELVARO_BENCH)
  add_executable(qelvaro_pace ${PROJECT_SOURCE_DIR}/bench/pace_game.cpp)
  target_link_libraries(qelvaro_pace PRIVATE game window_backend)
  add_executable(qelvaro_frame_time ${PROJECT_SOURCE_DIR}/bench/frame_time.cpp)
  target_link_libraries(qelvaro_frame_time PRIVATE game headless_backend)
endif()
