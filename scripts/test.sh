#!/usr/bin/env bash
# The test command. Installs what is missing (scripts/deps.sh: the game's
# packages and the tests'), then builds and runs the whole suite twice,
# each time with ctest under an Xvfb server this script starts and stops:
#   1. release build (RelWithDebInfo) in build/test: the drawing code's SSE2
#      pixel loops; unit and headless tests, the real-window tests, and one
#      iteration of every benchmark (proving they still run);
#   2. sanitizer build (Debug, ASan + UBSan) in build/sanitize, with
#      QELVARO_PLAIN_PIXELS: the plain C++ pixel loops; the same tests but
#      the benchmarks (valgrind_play skips itself there: ASan covers it; so
#      does the package test: the package carries a release build).
# Both builds and ctest run with -j$(nproc). Set QELVARO_TEST_ONLY=release
# (or sanitize) to run one of the two.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/xvfb.bash"
only="${QELVARO_TEST_ONLY:-}"
case "$only" in "" | release | sanitize) ;; *) echo "QELVARO_TEST_ONLY must be release or sanitize" >&2; exit 2 ;; esac
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_TEST_PACKAGES[@]}"
jobs="$(nproc)"
start_s=$SECONDS

trap stop_xvfb EXIT
echo "== starting Xvfb =="
start_xvfb
echo "Xvfb on display $DISPLAY"

summaries=()
# run_suite NAME DIR CMAKE_OPTIONS...: configures and builds DIR, then runs
# ctest there; the tests' temporary files go to DIR/test-tmp.
run_suite() {
  local name="$1" dir="$2"; shift 2
  echo "== $name: configuring and building in ${dir#"$root"/} (-j$jobs; $((SECONDS - start_s)) s so far) =="
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $name: running the tests (ctest -j$jobs; $((SECONDS - start_s)) s so far) =="
  rm -rf "$dir/test-tmp"
  mkdir -p "$dir/test-tmp"
  local status=0
  (cd "$dir" && TMPDIR="$dir/test-tmp" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 900 |
    tee "$dir/ctest.log") || status=$?
  if [ -n "$(ls -A "$dir/test-tmp")" ]; then
    echo "warning: the tests left files in their temporary folder:" >&2
    ls -A "$dir/test-tmp" >&2
  fi
  [ "$status" -eq 0 ] || exit "$status"
  summaries+=("== $name ==" "$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log")")
}

if [ "$only" != sanitize ]; then
  run_suite "release build" "$root/build/test" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQELVARO_TESTS=ON -DQELVARO_BENCH=ON
fi
if [ "$only" != release ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite "sanitizer build (ASan + UBSan, plain pixels)" "$root/build/sanitize" \
    -DCMAKE_BUILD_TYPE=Debug -DQELVARO_TESTS=ON -DQELVARO_BENCH=OFF -DQELVARO_SANITIZE=ON -DQELVARO_PLAIN_PIXELS=ON
fi

echo "== done in $((SECONDS - start_s)) s =="
printf '%s\n' "${summaries[@]}"
