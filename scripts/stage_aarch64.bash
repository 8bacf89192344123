# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# stage_aarch64: a second architecture. The game library with its world and
# game tests, cross-built for 64-bit ARM Linux (cmake/aarch64-linux-gnu.cmake:
# Debian's g++-aarch64-linux-gnu, GoogleTest compiled from Debian's sources,
# no window, text from the glyph table the release build bakes) in
# build/aarch64, and run by ctest under qemu-aarch64-static: the replay
# fixtures must hold there as recorded, and reference_frames must write the
# same bytes as the release build's. The soak stays native (ctest -LE soak).
# Then the arm64 Debian package, its game under qemu on the X server
# (tests/package/arm64_deb.sh).
#
# Sourced by scripts/test.sh, which calls stage_aarch64 in a subshell with
# root, jobs and release_dir (built with the tests) set; the packages are
# QELVARO_CROSS_PACKAGES in scripts/deps.sh. By hand, after a release build:
#   (root=$PWD jobs=2 release_dir=$PWD/build/test; source scripts/stage_aarch64.bash; stage_aarch64)
stage_aarch64() {
  set -euo pipefail
  local dir="$root/build/aarch64" tool
  for tool in aarch64-linux-gnu-g++ qemu-aarch64-static; do
    if ! command -v "$tool" >/dev/null; then
      echo "stage_aarch64: no $tool (apt-get install the QELVARO_CROSS_PACKAGES of scripts/deps.sh)" >&2
      return 1
    fi
  done
  mkdir -p "$dir"
  echo "== aarch64: the glyph table and the reference frames from the release build in ${release_dir#"$root"/} =="
  # Replaced only when its bytes change, so that a second run rebuilds nothing.
  "$release_dir/bake_glyphs" "$dir/glyph_table.inc.new"
  if cmp -s "$dir/glyph_table.inc.new" "$dir/glyph_table.inc"; then
    rm "$dir/glyph_table.inc.new"
  else
    mv "$dir/glyph_table.inc.new" "$dir/glyph_table.inc"
  fi
  rm -rf "$dir/native-frames"
  mkdir -p "$dir/native-frames"
  "$release_dir/tests/reference_frames" "$dir/native-frames"
  echo "== aarch64: cross-building in ${dir#"$root"/} (-j$jobs) =="
  cmake -S "$root" -B "$dir" --toolchain "$root/cmake/aarch64-linux-gnu.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DQELVARO_WINDOW_BACKEND=none \
        -DQELVARO_TESTS=ON -DQELVARO_BENCH=OFF \
        -DQELVARO_GLYPH_TABLE="$dir/glyph_table.inc" \
        -DQELVARO_NATIVE_FRAMES="$dir/native-frames" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== aarch64: the tests under qemu-aarch64-static (ctest -j$jobs, soak left to the native builds) =="
  local status=0
  (cd "$dir" && ctest --output-on-failure --no-tests=error -j"$jobs" -LE soak --timeout 600 | tee "$dir/ctest.log") ||
    status=$?
  local passed=0 failed=1 summary
  summary="$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || true)"
  if [[ "$summary" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]} passed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi

  # The arm64 package as scripts/release.sh makes it: the game cross-built
  # against the arm64 root (downloaded once, kept in build/arm64) with the
  # glyph table, packed by make_deb.sh; tests/package/arm64_deb.sh runs it
  # under qemu on the test command's X server, beside an amd64 package of
  # the release build.
  echo "== aarch64: the arm64 package in build/aarch64-package =="
  source "$root/scripts/arm64_root.bash"
  source "$root/scripts/package_build.bash"
  local package_status=0 arm64_deb amd64_deb
  if qelvaro_arm64_root "$root/build/arm64" &&
     DEB_HOST_ARCH=arm64 qelvaro_build_package_game "$root" "$root/build/aarch64-package" \
       --toolchain "$root/cmake/aarch64-linux-gnu.cmake" -DQELVARO_ARM64_ROOT="$root/build/arm64/root" \
       -DQELVARO_GLYPH_TABLE="$dir/glyph_table.inc" &&
     cmake --build "$release_dir" --target qelvaro manpage x11_probe -j"$jobs" >/dev/null; then
    rm -rf "$dir/debs"
    arm64_deb="$(bash "$root/scripts/make_deb.sh" "$root/build/aarch64-package" "$dir/debs")" &&
      amd64_deb="$(bash "$root/scripts/make_deb.sh" "$release_dir" "$dir/debs")" &&
      X11_PROBE="$release_dir/tests/window/x11_probe" \
        bash "$root/tests/package/arm64_deb.sh" "$arm64_deb" "$amd64_deb" "$root/build/arm64/root" \
        "$dir/native-frames" || package_status=$?
  else
    package_status=1
  fi
  if [ "$package_status" = 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: the arm64 package"
    status=1
  fi
  echo "$passed passed, $failed failed"
  return "$status"
}
