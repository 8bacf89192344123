#!/usr/bin/env bash
# The test command. Installs what is missing (scripts/deps.sh: the game's
# packages and the tests'), then builds and runs the whole suite twice,
# each time with ctest under an Xvfb server this script starts and stops:
#   1. release build (RelWithDebInfo with line tables only) in build/test:
#      the drawing code's SSE2 pixel loops; unit and headless tests, the
#      real-window tests, and one iteration of every benchmark (proving they
#      still run);
#   2. sanitizer build (Debug with the game library at -O1, ASan + UBSan)
#      in build/sanitize, with QELVARO_PLAIN_PIXELS: the plain C++ pixel
#      loops; the same tests but the benchmarks (valgrind_play skips itself
#      there: ASan covers it; so does the package test: the package carries
#      a release build).
# The sanitizer build compiles at the lowest priority while the release
# tests run (they leave a core idle much of the time: the real-window tests
# take turns on one display), then at full priority; its output goes to
# build/sanitize/build.log.
# After the release tests, the browser tests (tests/web/browser_tests.js):
# the player's site built with emscripten in build/web (scripts/web_build.bash),
# the lockstep module in build/web-test, the reference frames written there by
# the release build's reference_frames, then headless Chromium checks the
# site's screens and input and the module's replays (docs/reliability.md).
# Builds and ctest run with -j$(nproc). Set QELVARO_TEST_ONLY=release (or
# sanitize) to run one of the two builds (the browser tests go with release),
# QELVARO_TEST_ONLY=web to run the browser tests alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/xvfb.bash"
only="${QELVARO_TEST_ONLY:-}"
case "$only" in "" | release | sanitize | web) ;; *) echo "QELVARO_TEST_ONLY must be release, sanitize or web" >&2; exit 2 ;; esac
qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_TEST_PACKAGES[@]}" "${QELVARO_WEB_PACKAGES[@]}"
jobs="$(nproc)"
start_s=$SECONDS

sanitize_build_pid=""
stop_all() {
  if [ -n "$sanitize_build_pid" ]; then kill -- -"$sanitize_build_pid" 2>/dev/null || true; fi
  stop_xvfb
}
trap stop_all EXIT
if [ "$only" != web ]; then
  echo "== starting Xvfb =="
  start_xvfb
  echo "Xvfb on display $DISPLAY"
fi

release_dir="$root/build/test"
release_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                 -DQELVARO_TESTS=ON -DQELVARO_BENCH=ON)
sanitize_dir="$root/build/sanitize"
sanitize_name="sanitizer build (ASan + UBSan, plain pixels)"
sanitize_options=(-DCMAKE_BUILD_TYPE=Debug -DQELVARO_TESTS=ON -DQELVARO_BENCH=OFF
                  -DQELVARO_SANITIZE=ON -DQELVARO_PLAIN_PIXELS=ON)

summaries=()
# build DIR CMAKE_OPTIONS...: configures and builds DIR.
build() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

# run_tests NAME DIR: runs ctest in the built DIR; the tests' temporary
# files go to DIR/test-tmp.
run_tests() {
  local name="$1" dir="$2"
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

# run_web_tests: builds the site and the lockstep module, writes the
# reference frames with the release build's reference_frames and runs the
# browser tests; their files of a differing frame go to build/web-test/out.
run_web_tests() {
  local web_test="$root/build/web-test" status=0
  echo "== browser tests: building the site and the lockstep module ($((SECONDS - start_s)) s so far) =="
  source "$root/scripts/web_build.bash"
  qelvaro_build_web "$root" "$release_dir/bake_glyphs"
  emcmake cmake -S "$root" -B "$web_test" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DQELVARO_WEB_TESTS=ON -DQELVARO_GLYPH_TABLE="$root/build/web-glyphs/glyph_table.inc" >/dev/null
  cmake --build "$web_test" --target qelvaro_lockstep -j"$jobs"
  rm -rf "$web_test/reference" "$web_test/out"
  mkdir -p "$web_test/reference" "$web_test/out"
  "$release_dir/tests/reference_frames" "$web_test/reference"
  echo "== browser tests: running them in headless Chromium ($((SECONDS - start_s)) s so far) =="
  node "$root/tests/web/browser_tests.js" --site "$root/build/web/site" --lockstep "$web_test/lockstep" \
       --reference "$web_test/reference" --out "$web_test/out" | tee "$web_test/browser_tests.log" || status=$?
  [ "$status" -eq 0 ] || exit "$status"
  summaries+=("== browser tests ==" "$(tail -n 1 "$web_test/browser_tests.log")")
}

if [ "$only" = web ]; then
  echo "== browser tests: the release build's reference_frames in ${release_dir#"$root"/} =="
  cmake -S "$root" -B "$release_dir" "${release_options[@]}" >/dev/null
  cmake --build "$release_dir" --target reference_frames bake_glyphs -j"$jobs"
  run_web_tests
elif [ "$only" != sanitize ]; then
  echo "== release build: configuring and building in ${release_dir#"$root"/} (-j$jobs; $((SECONDS - start_s)) s so far) =="
  build "$release_dir" "${release_options[@]}"
  if [ "$only" != release ]; then
    echo "== $sanitize_name: building in ${sanitize_dir#"$root"/} at low priority beside the release tests =="
    mkdir -p "$sanitize_dir"
    # Its own process group (set -m), so that stopping early stops all of it.
    set -m
    (renice -n 19 "$BASHPID" >/dev/null && build "$sanitize_dir" "${sanitize_options[@]}") \
      >"$sanitize_dir/build.log" 2>&1 &
    sanitize_build_pid=$!
    set +m
  fi
  run_tests "release build" "$release_dir"
  run_web_tests
  # Full priority again for what is left of it (as root; otherwise it stays low).
  if [ -n "$sanitize_build_pid" ]; then renice -n 0 -g "$sanitize_build_pid" >/dev/null 2>&1 || true; fi
fi
if [ "$only" = "" ] || [ "$only" = sanitize ]; then
  if [ -n "$sanitize_build_pid" ]; then
    echo "== $sanitize_name: finishing the build ($((SECONDS - start_s)) s so far) =="
    status=0
    wait "$sanitize_build_pid" || status=$?
    sanitize_build_pid=""
    if [ "$status" -ne 0 ]; then
      tail -n 40 "$sanitize_dir/build.log" >&2
      echo "test.sh: the sanitizer build failed; its whole output is in ${sanitize_dir#"$root"/}/build.log" >&2
      exit 1
    fi
  else
    echo "== $sanitize_name: configuring and building in ${sanitize_dir#"$root"/} (-j$jobs; $((SECONDS - start_s)) s so far) =="
    build "$sanitize_dir" "${sanitize_options[@]}"
  fi
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_tests "$sanitize_name" "$sanitize_dir"
fi

echo "== done in $((SECONDS - start_s)) s =="
printf '%s\n' "${summaries[@]}"
