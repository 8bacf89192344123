#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The test command. Installs what is missing (scripts/deps.sh), then runs
# every stage below, each to its end even when an earlier one failed. Then
# it prints each failed stage's failure lines and last lines again, and a
# summary: each stage's result, counts and time, then one line
# "total: N passed, N failed". Exits 0 only when every stage passed.
#   release   RelWithDebInfo build (line tables only) in build/test: the
#             drawing code's SSE2 pixel loops; unit and headless tests, the
#             real-window tests, and one iteration of every benchmark
#             (proving they still run).
#   web       the player's site built with emscripten in build/web
#             (scripts/web_build.bash) and the lockstep module in
#             build/web-test; the reference frames written there by the
#             release build's reference_frames, then headless Chromium
#             checks the site's screens and input and the module's replays
#             (tests/web/browser_tests.js, docs/reliability.md).
#   STAGE     each stage file scripts/stage_STAGE.bash of extra_stages below,
#             which defines the function stage_STAGE: windows (the game and
#             its world and game tests built with MinGW-w64, run under Wine,
#             qelvaro.exe held to the release build's frames),
#             windows_installer (the zip and the NSIS installer, installed
#             and uninstalled under Wine) and aarch64 (the game library and
#             its headless tests cross-built for 64-bit ARM, run under
#             qemu-user; then the arm64 package, its game under qemu on the
#             X server).
#   sanitize  Debug build with the game library at -O1, ASan + UBSan, in
#             build/sanitize, with QELVARO_PLAIN_PIXELS (the plain C++ pixel
#             loops); the same tests but the benchmarks (valgrind_play skips
#             itself there: ASan covers it; so does the package test: the
#             package carries a release build). It compiles at the lowest
#             priority while the stages before it run (the release tests
#             leave a core idle much of the time: the real-window tests take
#             turns on one display), then at full priority; its compiler
#             output goes to build/sanitize/build.log.
# Every stage runs in a subshell with root, jobs (nproc) and release_dir set,
# under one Xvfb that never resets (DISPLAY exported); its output is shown
# and kept in build/test-logs/STAGE.log; its count is its last line of the
# form "N passed, N failed" or ctest's "N% tests passed, N tests failed out
# of M". QELVARO_TEST_ONLY=STAGE[,STAGE...] runs only those stages.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
source "$root/scripts/xvfb.bash"
set +e  # a failing stage is reported and the next one runs; stages set -e themselves

extra_stages=(windows windows_installer aarch64)
all_stages=(release web "${extra_stages[@]}" sanitize)
only="${QELVARO_TEST_ONLY:-}"
selected=("${all_stages[@]}")
if [ -n "$only" ]; then
  IFS=, read -r -a selected <<<"$only"
  for s in "${selected[@]}"; do
    case " ${all_stages[*]} " in *" $s "*) ;; *) echo "QELVARO_TEST_ONLY takes stages among: ${all_stages[*]}" >&2; exit 2 ;; esac
  done
fi
wanted() { case " ${selected[*]} " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

qelvaro_install_deps "${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_TEST_PACKAGES[@]}" "${QELVARO_WEB_PACKAGES[@]}" || {
  echo "test.sh: installing the packages failed; no stage was run" >&2
  exit 1
}
export root
jobs="$(nproc)"
start_s=$SECONDS
logs="$root/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
sanitize_pid_file="$logs/sanitize-build.pid"
sanitize_status_file="$logs/sanitize-build.status"

release_dir="$root/build/test"
release_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                 -DQELVARO_TESTS=ON -DQELVARO_BENCH=ON)
sanitize_dir="$root/build/sanitize"
sanitize_options=(-DCMAKE_BUILD_TYPE=Debug -DQELVARO_TESTS=ON -DQELVARO_BENCH=OFF
                  -DQELVARO_SANITIZE=ON -DQELVARO_PLAIN_PIXELS=ON)

stage_tmp=""
stop_all() {
  [ -z "$stage_tmp" ] || rm -rf "$stage_tmp"
  if [ -f "$sanitize_pid_file" ] && [ ! -f "$sanitize_status_file" ]; then
    kill -- -"$(cat "$sanitize_pid_file")" 2>/dev/null || true
  fi
  stop_xvfb
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# build DIR CMAKE_OPTIONS...: configures and builds DIR.
build() {
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null && cmake --build "$dir" -j"$jobs"
}

# run_ctest DIR: runs ctest in the built DIR; the tests' temporary files go
# to DIR/test-tmp, which they must leave empty.
run_ctest() {
  local dir="$1" status=0
  rm -rf "$dir/test-tmp"
  mkdir -p "$dir/test-tmp"
  (cd "$dir" && TMPDIR="$dir/test-tmp" ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 900) || status=$?
  if [ -n "$(ls -A "$dir/test-tmp")" ]; then
    echo "warning: the tests left files in their temporary folder:" >&2
    ls -A "$dir/test-tmp" >&2
  fi
  rm -rf "$dir/test-tmp"
  return "$status"
}

stage_release() {
  set -e
  echo "== release build: configuring and building in ${release_dir#"$root"/} (-j$jobs) =="
  build "$release_dir" "${release_options[@]}"
  start_sanitize_build
  echo "== release build: running the tests (ctest -j$jobs; $((SECONDS - start_s)) s so far) =="
  run_ctest "$release_dir"
}

# The site and the lockstep module; the reference frames and the glyph
# table come from the release build (built here when the release stage did
# not run). A differing frame's files go to build/web-test/out.
stage_web() {
  set -e
  local web_test="$root/build/web-test"
  echo "== browser tests: the release build's reference_frames and bake_glyphs in ${release_dir#"$root"/} =="
  cmake -S "$root" -B "$release_dir" "${release_options[@]}" >/dev/null
  cmake --build "$release_dir" --target reference_frames bake_glyphs -j"$jobs"
  echo "== browser tests: building the site and the lockstep module ($((SECONDS - start_s)) s so far) =="
  source "$root/scripts/web_build.bash"
  qelvaro_build_web "$root" "$release_dir/bake_glyphs"
  emcmake cmake -S "$root" -B "$web_test" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
        -DQELVARO_WEB_TESTS=ON -DQELVARO_GLYPH_TABLE="$root/build/web-glyphs/glyph_table.inc" >/dev/null
  cmake --build "$web_test" --target qelvaro_lockstep -j"$jobs"
  rm -rf "$web_test/reference" "$web_test/out" "$web_test/tmp"
  mkdir -p "$web_test/reference" "$web_test/out" "$web_test/tmp"
  "$release_dir/tests/reference_frames" "$web_test/reference"
  echo "== browser tests: running them in headless Chromium ($((SECONDS - start_s)) s so far) =="
  local status=0
  TMPDIR="$web_test/tmp" node "$root/tests/web/browser_tests.js" --site "$root/build/web/site" \
    --lockstep "$web_test/lockstep" --reference "$web_test/reference" --out "$web_test/out" || status=$?
  if [ -n "$(ls -A "$web_test/tmp")" ]; then
    echo "warning: the browser tests left files in their temporary folder:" >&2
    ls -A "$web_test/tmp" >&2
  fi
  rm -rf "$web_test/tmp"
  return "$status"
}

# Starts the sanitizer build in the background at the lowest priority, in a
# process group of its own (set -m), so that stopping early stops all of it.
# Called from the release stage's subshell: the group's id and, once the
# build has ended, its status are left in files for the sanitizer stage.
start_sanitize_build() {
  wanted sanitize || return 0
  echo "== sanitizer build: building in ${sanitize_dir#"$root"/} at low priority beside the next stages =="
  mkdir -p "$sanitize_dir"
  set -m
  # Its compiler's temporary files go to a folder of its own: the release
  # stage's TMPDIR, which it would inherit, is removed when that stage ends.
  mkdir -p "$sanitize_dir/build-tmp"
  (set +e; export TMPDIR="$sanitize_dir/build-tmp"; renice -n 19 "$BASHPID" >/dev/null
   build "$sanitize_dir" "${sanitize_options[@]}"
   echo $? >"$sanitize_status_file") >"$sanitize_dir/build.log" 2>&1 &
  echo $! >"$sanitize_pid_file"
  set +m
}

stage_sanitize() {
  set -e
  if [ -f "$sanitize_pid_file" ]; then
    # Full priority again for what is left of it (as root; otherwise it stays low).
    renice -n 0 -g "$(cat "$sanitize_pid_file")" >/dev/null 2>&1 || true
    echo "== sanitizer build: finishing the build =="
    while [ ! -f "$sanitize_status_file" ] && kill -0 -- -"$(cat "$sanitize_pid_file")" 2>/dev/null; do sleep 1; done
    if [ "$(cat "$sanitize_status_file" 2>/dev/null)" != 0 ]; then
      tail -n 40 "$sanitize_dir/build.log" >&2
      echo "test.sh: the sanitizer build failed; its whole output is in ${sanitize_dir#"$root"/}/build.log" >&2
      return 1
    fi
  else
    echo "== sanitizer build: configuring and building in ${sanitize_dir#"$root"/} (-j$jobs) =="
    build "$sanitize_dir" "${sanitize_options[@]}"
  fi
  echo "== sanitizer build: running the tests (ctest -j$jobs; $((SECONDS - start_s)) s so far) =="
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest "$sanitize_dir"
}

for s in "${extra_stages[@]}"; do source "$root/scripts/stage_$s.bash"; done

echo "== starting Xvfb =="
start_xvfb
echo "Xvfb on display $DISPLAY"

# run_stage NAME: runs stage_NAME in a subshell, its output shown and kept
# in its log; adds its line to the summary.
summary=()
failed_stages=()
passed_total=0
failed_total=0
any_failed=0
run_stage() {
  local name="$1" began=$SECONDS status=0 log="$logs/$1.log"
  echo "== stage $name ($((SECONDS - start_s)) s so far) =="
  # A temporary folder of the stage's own, removed after it (and by stop_all
  # when the command is stopped): what the tools leave in TMPDIR (Wine's
  # server folder, for one) goes with it. It is short and under /tmp, not in
  # the build folder, because tools make sockets in it (Wine's server) and a
  # socket's path must stay within 107 bytes wherever the clone lies.
  stage_tmp="$(mktemp -d "/tmp/qelvaro-test-$name.XXXXXX")"
  (export TMPDIR="$stage_tmp"; "stage_$name") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  rm -rf "$stage_tmp"
  stage_tmp=""
  local counts passed="" failed=""
  counts="$(grep -aE '(^|: )[0-9]+ passed, [0-9]+ failed|^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [[ "$counts" =~ ([0-9]+)\ passed,\ ([0-9]+)\ failed ]]; then
    passed=${BASH_REMATCH[1]} failed=${BASH_REMATCH[2]}
  elif [[ "$counts" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]} passed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  local result=passed
  if [ "$status" -ne 0 ]; then result="FAILED (status $status)"; any_failed=1; failed_stages+=("$name"); fi
  if [ -n "$passed" ]; then
    passed_total=$((passed_total + passed)) failed_total=$((failed_total + failed))
    summary+=("$(printf '%-18s %-20s %5s passed, %3s failed %6s s' "$name" "$result" "$passed" "$failed" $((SECONDS - began)))")
  else
    summary+=("$(printf '%-18s %-20s %24s %6s s' "$name" "$result" "no count" $((SECONDS - began)))")
  fi
}

for s in "${all_stages[@]}"; do
  if wanted "$s"; then
    run_stage "$s"
  fi
done

# A failed stage's lines that name a failure and its last lines again, next
# to the summary: where only the end of the output is kept (a CI page), the
# cause is still there to read.
for s in "${failed_stages[@]}"; do
  echo
  echo "== the failed stage $s: its lines naming a failure (all of it in ${logs#"$root"/}/$s.log) =="
  grep -aE '^FAIL|FAILED|Failed|[Ee]rror|cannot|not found' "$logs/$s.log" | grep -av '^PASS' | tail -n 20
  echo "== the failed stage $s: its last lines =="
  tail -n 15 "$logs/$s.log"
done

echo
echo "== summary (${SECONDS}s in all; logs in ${logs#"$root"/}) =="
printf '%s\n' "${summary[@]}"
echo "total: $passed_total passed, $failed_total failed"
exit "$any_failed"
