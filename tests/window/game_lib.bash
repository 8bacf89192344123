# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Helpers for the real-window game tests (sourced by game_*.sh, exit_*.sh and
# valgrind_play.sh), on top of common.bash. Each test starts the real
# executable, drives it with xdotool and reads the window's pixels with
# x11_probe. Waits poll the screen with a generous deadline; the only time
# that is asserted is the one second a close request may take.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

QELVARO_EXE="${1:?usage: $(basename "$0") QELVARO_EXE BUILD_DIR}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

need_display
need_tools xdotool

wid=""
# How long the waits below poll: tries, and seconds between them.
POLLS=30
POLL_PAUSE=0.05
# How long start_game waits for the window, in ms.
WINDOW_WAIT_MS=10000

# start_game [COMMAND...]: starts the game (run by COMMAND, e.g. valgrind,
# when given) with the arguments in GAME_ARGS, its stderr going to the file
# GAME_ERR when set, and waits for its main menu.
GAME_ARGS=()
GAME_ERR=""
start_game() {
  if [ -n "$GAME_ERR" ]; then
    env -u SDL_VIDEODRIVER "$@" "$QELVARO_EXE" "${GAME_ARGS[@]}" 2>"$GAME_ERR" &
  else
    env -u SDL_VIDEODRIVER "$@" "$QELVARO_EXE" "${GAME_ARGS[@]}" &
  fi
  pid=$!
  probe wait "$TITLE" "$WINDOW_WAIT_MS" || fail "no window titled $TITLE shown within $WINDOW_WAIT_MS ms"
  wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
  [ -n "$wid" ] || fail "xdotool cannot find the window"
  # The window opens under the pointer (the screen's centre, over a button):
  # park the pointer on the sky in its corner so that no button is lit.
  # Leaving the window would not do: that sends the game nothing.
  move 5 5
  wait_pixel 288 235 "$BODY" "main menu"
}

# Reading the window costs a round trip per call, so a check takes one
# snapshot and reads every pixel it needs from it.
snap() { probe dump "$TITLE" "$work/frame.ppm" || fail "cannot read the window"; }
# px X Y: RRGGBB of the last snapshot (a binary PPM with a 15-byte header).
px() {
  od -An -tx1 -j $((15 + ($2 * 800 + $1) * 3)) -N3 "$work/frame.ppm" | tr -d ' \n' | tr a-f A-F
}
pixel() { snap; px "$1" "$2"; }

# wait_pixel X Y RRGGBB WHAT: polls until the pixel has the colour;
# wait_not_pixel: until it has another.
wait_pixel() { poll_pixel = "$@"; }
wait_not_pixel() { poll_pixel != "$@"; }
poll_pixel() {
  local test="$1" got=""
  shift
  for _ in $(seq 1 "$POLLS"); do
    got="$(pixel "$1" "$2")"
    [ "$got" "$test" "$3" ] && return 0
    sleep "$POLL_PAUSE"
  done
  if [ "$test" = = ]; then fail "$4: pixel ($1,$2) is $got, expected $3"; fi
  fail "$4: pixel ($1,$2) stays $3"
}

expect_pixel() {
  local got
  got="$(pixel "$1" "$2")"
  [ "$got" = "$3" ] || fail "$4: pixel ($1,$2) is $got, expected $3"
}

move() { xdotool mousemove --window "$wid" "$1" "$2"; }

# press X Y [BUTTON]: a held press (left by default): the release comes a pass
# or more later, so the screens that take one event per pass see the press
# before it. The pauses in seconds: after the move, and between press and
# release.
PRESS_SETTLE=0.05
PRESS_HOLD=0.1
press() {
  move "$1" "$2"
  sleep "$PRESS_SETTLE"
  xdotool mousedown "${3:-1}"
  sleep "$PRESS_HOLD"
  xdotool mouseup "${3:-1}"
}
right_press() { press "$1" "$2" 3; }
# click X Y: a left click with no hold, its press and release sent together.
click() {
  move "$1" "$2"
  sleep "$PRESS_SETTLE"
  xdotool click 1
}

key() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --window "$wid" "$1"
}

# The body colour (left of the label) of the buttons of one screen.
main_buttons() { snap; for y in 235 305 375 445; do printf '%s ' "$(px 288 "$y")"; done; echo; }
level_buttons() { snap; for y in 205 265 325 475; do printf '%s ' "$(px 308 "$y")"; done; echo; }


# Asks the window to close as a window manager does and expects the process
# to be gone with status 0 within one second.
close_and_expect_zero() {
  probe close "$TITLE" || fail "$1: close request not sent"
  await_exit 1000 "$1" "the close request"
  [ "$exit_status" -eq 0 ] || fail "$1: exit status $exit_status after the close request"
}
