# Helpers for the real-window game tests (sourced by game_*.sh). Each test
# starts the real executable, drives it with xdotool and reads the window's
# pixels with x11_probe. Waits poll the screen with a generous deadline; the
# only time that is asserted is the one second a close request may take.
set -u

QELVARO_EXE="${1:?usage: game_*.sh QELVARO_EXE BUILD_DIR}"
PROBE="${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

if [ -z "${DISPLAY:-}" ]; then echo "skipped: no DISPLAY"; exit 77; fi
if ! command -v xdotool >/dev/null; then echo "skipped: no xdotool"; exit 77; fi

SKY=87CEEB
BODY=285078
HOVER=FFB43C

game_pid=""
wid=""
tmp="$(mktemp -d)"
cleanup_game() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
  game_pid=""
  rm -rf "$tmp"
}
trap cleanup_game EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The probe is a test tool, not the program under test: in a sanitizer build
# its X connection left open at exit is not the game's leak.
probe() { ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$PROBE" "$@"; }

start_game() {
  "$QELVARO_EXE" &
  game_pid=$!
  probe wait "$TITLE" 10000 || fail "no window titled $TITLE"
  wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
  [ -n "$wid" ] || fail "xdotool cannot find the window"
  # Park the pointer off the window so that no button starts lit.
  xdotool mousemove 1020 760
  wait_pixel 288 235 "$BODY" "main menu"
}

# Reading the window costs a round trip per call, so a check takes one
# snapshot and reads every pixel it needs from it.
snap() { probe dump "$TITLE" "$tmp/frame.ppm" || fail "cannot read the window"; }
# px X Y: RRGGBB of the last snapshot (a binary PPM with a 15-byte header).
px() {
  od -An -tx1 -j $((15 + ($2 * 800 + $1) * 3)) -N3 "$tmp/frame.ppm" | tr -d ' \n' | tr a-f A-F
}
pixel() { snap; px "$1" "$2"; }

# wait_pixel X Y RRGGBB WHAT: polls until the pixel has the colour (5 s).
wait_pixel() {
  local got=""
  for _ in $(seq 1 30); do
    got="$(pixel "$1" "$2")"
    [ "$got" = "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1,$2) is $got, expected $3"
}

# wait_not_pixel X Y RRGGBB WHAT: polls until the pixel has another colour.
wait_not_pixel() {
  local got=""
  for _ in $(seq 1 30); do
    got="$(pixel "$1" "$2")"
    [ "$got" != "$3" ] && return 0
    sleep 0.05
  done
  fail "$4: pixel ($1,$2) stays $3"
}

expect_pixel() {
  local got
  got="$(pixel "$1" "$2")"
  [ "$got" = "$3" ] || fail "$4: pixel ($1,$2) is $got, expected $3"
}

move() { xdotool mousemove --window "$wid" "$1" "$2"; }

# A left press that the menus see as a press: the release comes a pass or
# more later (a release in the same 10 ms pass would overwrite the press).
press() {
  move "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

right_press() {
  move "$1" "$2"
  sleep 0.05
  xdotool mousedown 3
  sleep 0.1
  xdotool mouseup 3
}

key() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" "$1"
}

# The body colour (left of the label) of the buttons of one screen.
main_buttons() { snap; for y in 235 305 375 445; do printf '%s ' "$(px 288 "$y")"; done; echo; }
level_buttons() { snap; for y in 205 265 325 475; do printf '%s ' "$(px 308 "$y")"; done; echo; }

# wait_buttons FUNCTION EXPECTED WHAT: polls until the buttons read EXPECTED.
wait_buttons() {
  local got=""
  for _ in $(seq 1 30); do
    got="$($1)"
    [ "$got" = "$2 " ] && return 0
    sleep 0.05
  done
  fail "$3: buttons read '$got', expected '$2'"
}

# Asks the window to close as a window manager does and expects the process
# to be gone with status 0 within one second.
close_and_expect_zero() {
  probe close "$TITLE" || fail "$1: close request not sent"
  for _ in $(seq 1 20); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$game_pid" 2>/dev/null; then fail "$1: still running 1 s after the close request"; fi
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "$1: exit status $status after the close request"
}
