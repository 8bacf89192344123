# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-user (qemu-user-static), which finds the target's C
# and C++ libraries in the cross toolchain's own folder, so ctest runs them
# as it would natively. Used by scripts/stage_aarch64.bash with
# -DQELVARO_WINDOW_BACKEND=none and a baked glyph table: the target has no
# SDL2 or FreeType here, and its GoogleTest is built from Debian's sources
# (tests/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /usr/aarch64-linux-gnu)

# The game itself, for the arm64 Debian package (scripts/release.sh): with
# -DQELVARO_ARM64_ROOT=DIR, a root of Debian's arm64 packages made by
# scripts/arm64_root.bash, SDL2 is found there (its pkg-config file, headers
# and library), the linker resolves SDL2's own libraries there, and the
# programs run under qemu with that root's libraries.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QELVARO_ARM64_ROOT)
if(QELVARO_ARM64_ROOT)
  list(APPEND CMAKE_FIND_ROOT_PATH ${QELVARO_ARM64_ROOT})
  set(ENV{PKG_CONFIG_LIBDIR} "${QELVARO_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${QELVARO_ARM64_ROOT}/usr/share/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${QELVARO_ARM64_ROOT}")
  # The multiarch headers (SDL2's configuration) a native compiler finds by itself.
  set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${QELVARO_ARM64_ROOT}/usr/include/aarch64-linux-gnu")
  # No run path into the root: the programs find their libraries where the
  # target keeps them (qemu is told with LD_LIBRARY_PATH), and a path of
  # the build machine in the program would also make it differ by clone.
  set(CMAKE_SKIP_BUILD_RPATH ON)
  # On every link line, whatever linker flags the caller gives.
  set(CMAKE_CXX_STANDARD_LIBRARIES "-Wl,-rpath-link,${QELVARO_ARM64_ROOT}/usr/lib/aarch64-linux-gnu:${QELVARO_ARM64_ROOT}/lib/aarch64-linux-gnu:${QELVARO_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pulseaudio")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${QELVARO_ARM64_ROOT}
      -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu)
endif()
