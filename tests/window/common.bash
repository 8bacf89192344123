# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Shared by every real-window script (sourced; not a test itself): the skip
# checks, a folder of the test's own ($work) removed at exit with the
# program under test ($pid) killed if it still runs, the failure line, the
# probe, and waiting for the program to end.

# need_display / need_tools TOOL...: skip (status 77) without them.
need_display() {
  if [ -z "${DISPLAY:-}" ]; then echo "skipped: no DISPLAY"; exit 77; fi
}
need_tools() {
  local t
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "skipped: no $t"; exit 77; }
  done
}

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: the failure line, then those of the files named in
# fail_shows (the program's output) that exist.
fail_shows=()
fail() {
  echo "FAIL: $*" >&2
  local f
  for f in "${fail_shows[@]}"; do
    if [ -f "$f" ]; then cat "$f" >&2; fi
  done
  exit 1
}

# The probe is a test tool, not the program under test: in a sanitizer build
# its X connection left open at exit is not the program's leak.
probe() { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${X11_PROBE:?X11_PROBE must name the x11_probe tool}" "$@"; }

# wait_size NAME WxH: polls until the window has that size (5 s).
wait_size() {
  local got=""
  for _ in $(seq 1 100); do
    got="$(probe size "$1")"
    [ "$got" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1: window size $got, expected $2"
}

# The screen colours the scripts look for (SKY, BODY, HOVER, VICTORY_BG,
# CRASH_BG, FIELD), from the palette the game draws with.
if [ -n "${X11_PROBE:-}" ]; then eval "$(probe palette)"; fi

# await_exit LIMIT_MS WHAT AFTER: waits for $pid to end, at most LIMIT_MS
# after AFTER (else fails); leaves its exit status in exit_status.
exit_status=""
await_exit() {
  local i
  for ((i = 0; i < $1 / 25; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.025
  done
  if kill -0 "$pid" 2>/dev/null; then fail "$2: still running $1 ms after $3"; fi
  exit_status=0
  wait "$pid" || exit_status=$?
  pid=""
}

# A display number with no server behind it, for the cases that must fail
# to reach one (the tests' own server has a number Xvfb chose).
absent_display() {
  local n
  for n in $(seq 190 250); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && ! xdpyinfo -display ":$n" >/dev/null 2>&1; then echo ":$n"; return 0; fi
  done
  fail "no free display number for the absent-display case"
}

# wait_buttons FUNCTION EXPECTED WHAT: polls (BUTTON_POLLS times, 50 ms
# apart) until FUNCTION, which prints the buttons' colours each followed by a
# space, prints EXPECTED.
BUTTON_POLLS=30
wait_buttons() {
  local got=""
  for _ in $(seq 1 "$BUTTON_POLLS"); do
    got="$($1)"
    [ "$got" = "$2 " ] && return 0
    sleep 0.05
  done
  fail "$3: buttons read '$got', expected '$2'"
}
