# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Linux game as the Debian packages carry it, sourced by
# scripts/package.sh (amd64) and scripts/release.sh (amd64 and arm64).
#
# qelvaro_build_package_game ROOT BUILD_DIR [CMAKE_OPTION...]: configures and
# builds the game alone (Release, no tests or benchmarks) in BUILD_DIR with
# Debian's hardening flags, as Debian's own packages are built (stack
# protector, fortified libc calls, read-only relocations; Release's -O3
# comes after their -O2 and wins), for the architecture DEB_HOST_ARCH names
# (this machine's when unset; the options then name the cross toolchain).
# Source paths are written relative to ROOT (-ffile-prefix-map), so the
# program's bytes do not depend on where the clone lies.
qelvaro_build_package_game() {
  local root="$1" dir="$2"
  shift 2
  local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all
  flags() { (cd "$root" && dpkg-buildflags --get "$1"); }
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
        -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS) -ffile-prefix-map=$root/=" \
        -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" "$@" >/dev/null
  cmake --build "$dir" --target qelvaro manpage -j"$(nproc)"
}
