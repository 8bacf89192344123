# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# stage_aarch64: a second architecture. The game library with its world and
# game tests, cross-built for 64-bit ARM Linux (cmake/aarch64-linux-gnu.cmake:
# Debian's g++-aarch64-linux-gnu, GoogleTest compiled from Debian's sources,
# no window, text from the glyph table the release build bakes) in
# build/aarch64, and run by ctest under qemu-aarch64-static: the replay
# fixtures must hold there as recorded, and reference_frames must write the
# same bytes as the release build's. The soak stays native (ctest -LE soak).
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
  # ctest's summary again, as the stage's last line.
  grep -E '^[0-9]+% tests passed' "$dir/ctest.log" || echo "0 passed, 1 failed (ctest gave no summary)"
  return "$status"
}
