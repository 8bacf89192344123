# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The browser build, included by the top CMakeLists.txt under emcmake. It
# makes the folder ${PROJECT_BINARY_DIR}/site: the page, its script and
# WebAssembly module, the icons, the manifest and the service worker; static
# files any web host can serve, from any folder.
#
# ASYNCIFY lets the game's blocking Sleep and waits return to the browser
# and resume; it must see the calls made through the backend's function
# table, so indirect calls are not ignored.
#
# The module without SIMD (QELVARO_WEB_SIMD=OFF) is qelvaro-plain.js and
# .wasm; its build puts them into the SIMD build's site (QELVARO_SITE_DIR),
# and the page loads one of the two.
set(QELVARO_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Folder of the browser site")
if(QELVARO_WEB_SIMD)
  set(QELVARO_WEB_MODULE qelvaro)
else()
  set(QELVARO_WEB_MODULE qelvaro-plain)
endif()

add_executable(qelvaro_web app/web_main.cpp platform/web/web_backend.cpp)
target_link_libraries(qelvaro_web PRIVATE game)
set_target_properties(qelvaro_web PROPERTIES
  OUTPUT_NAME ${QELVARO_WEB_MODULE}
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${QELVARO_SITE_DIR})
target_link_options(qelvaro_web PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sEXIT_RUNTIME=0
  --closure=0)

# The page and its icon, copied next to the module.
foreach(file index.html)
  configure_file(${PROJECT_SOURCE_DIR}/app/web/${file} ${QELVARO_SITE_DIR}/${file} COPYONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/docs/icons/qelvaro-64.png ${QELVARO_SITE_DIR}/icon.png COPYONLY)

# What makes the site an installable app that plays offline: the manifest,
# its icons and the service worker listing every file (app/web/site.cmake).
# Built after both modules (scripts/web_build.bash); it runs every time, as
# it reads files another build tree writes.
if(QELVARO_WEB_SIMD)
  add_custom_target(qelvaro_site
    COMMAND ${CMAKE_COMMAND} -DSITE=${QELVARO_SITE_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}
            -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/app/web/site.cmake
    VERBATIM)
  add_dependencies(qelvaro_site qelvaro_web)
endif()

# The browser's frame benchmark (bench/run_web_benches.sh), never in the site.
option(QELVARO_WEB_BENCH "Build the browser frame benchmark" OFF)
if(QELVARO_WEB_BENCH)
  add_executable(qelvaro_web_bench bench/web_frames.cpp)
  target_link_libraries(qelvaro_web_bench PRIVATE game headless_backend)
  set_target_properties(qelvaro_web_bench PROPERTIES
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench-site)
  target_link_options(qelvaro_web_bench PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sFILESYSTEM=0 -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=[_main,_BenchFrameMs])
  configure_file(${PROJECT_SOURCE_DIR}/bench/web_bench.html ${PROJECT_BINARY_DIR}/bench-site/bench.html COPYONLY)
endif()
