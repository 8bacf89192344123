#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Every way out of a running game ends the process within one second with
# status 0, on every screen: the window manager's close request
# (WM_DELETE_WINDOW), SIGTERM and SIGINT, on the main menu, level selection,
# the guide, play with an arrow key held, play under a burst of mouse moves,
# the victory screen (idle and under a burst) and the crash screen during its
# 1500 ms hold (idle and with the input queue full); and the exit button.
#
# The menus and play are reached through the real game; the victory and
# crash screens through screen_driver, which shows them in the real window
# with the real screen routines. A driver screen that ends by itself prints a
# line and exits 3, so a close that came too late cannot pass for a clean one.
#
# SIGINT matters on its own: a background job of a non-interactive shell
# starts with SIGINT ignored, and the game must still end on it.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"
DRIVER="${SCREEN_DRIVER:?SCREEN_DRIVER must name the screen_driver program}"
GAME_TITLE="$TITLE"

held_key=""
release_held() {
  if [ -n "$held_key" ]; then xdotool keyup "$held_key" 2>/dev/null || true; held_key=""; fi
}
trap 'release_held; cleanup' EXIT

start_driver() {
  TITLE=screen_driver
  "$DRIVER" "$@" >"$work/driver.out" &
  pid=$!
  probe wait "$TITLE" 10000 || fail "no window titled $TITLE within 10000 ms"
  wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
  [ -n "$wid" ] || fail "xdotool cannot find the driver's window"
  xdotool mousemove 1020 760
}

# burst N: N pointer moves over the window in one xdotool call, far more
# than the 63 events the game's input queue holds.
burst() {
  local args=() i
  for ((i = 0; i < $1; i++)); do args+=(mousemove --window "$wid" $((100 + i % 300)) $((100 + i % 200))); done
  xdotool "${args[@]}"
}

# --- screens: each leaves the game (or the driver) showing the screen -------
to_menu() { TITLE="$GAME_TITLE"; start_game; }
to_levels() { to_menu; press 400 305; wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "level selection"; }
to_guide() { to_menu; press 400 375; wait_not_pixel 288 235 "$BODY" "guide"; }
to_play() { to_menu; press 400 235; wait_not_pixel 5 595 "$SKY" "play"; }
to_play_arrow() {
  to_play
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  snap; cp "$work/frame.ppm" "$work/before.ppm"
  held_key=Right
  xdotool keydown Right
  # The search drone starts at x < 200 and moves 8 pixels a frame: the
  # frame changes within a few frames if the key reaches the game.
  for _ in $(seq 1 20); do
    sleep 0.05; snap
    cmp -s "$work/before.ppm" "$work/frame.ppm" || return 0
  done
  fail "play: the held arrow key does not move the drone"
}
to_play_burst() { to_play; burst 400; }
to_victory() { start_driver victory 2; wait_pixel 5 595 "$VICTORY_BG" "victory screen"; }
to_victory_burst() { to_victory; burst 400; }
# The crash screen's hold is 1500 ms: on a loaded machine the way out may
# come after it, so the driver holds it 20 times in a row (CRASH_TIMES), and
# the way out still lands during a hold.
CRASH_TIMES=20
to_crash() { start_driver crash "$CRASH_TIMES"; wait_pixel 5 595 "$CRASH_BG" "crash screen"; }
to_crash_full() { to_crash; burst 150; }

# end_by HOW WHAT: sends the close request or the signal and expects the
# process gone, status 0, within one second.
end_by() {
  case "$1" in
    close) probe close "$TITLE" || fail "$2: close request not sent" ;;
    TERM | INT) kill -s "$1" "$pid" || fail "$2: cannot signal" ;;
    *) fail "unknown way out: $1" ;;
  esac
  await_exit 1000 "$2" "$1"
  release_held
  if [ "$TITLE" = screen_driver ] && [ -s "$work/driver.out" ]; then
    fail "$2: the screen ended by itself before $1: $(cat "$work/driver.out")"
  fi
  [ "$exit_status" -eq 0 ] || fail "$2: exit status $exit_status after $1"
}

# The burst really fills the queue: held on the crash screen with nothing
# else going on, the holds end with all 63 slots taken (four holds, 6 s, so
# that the burst lands during them however late a loaded machine sends it).
CRASH_TIMES=4 to_crash_full
await_exit 20000 "the crash screen" "the burst"
[ "$exit_status" -eq 3 ] && grep -qx 'crash queued=63' "$work/driver.out" ||
  fail "burst on the crash screen: status $exit_status, $(cat "$work/driver.out")"

cases=(
  # screen       way out
  "menu          TERM"
  "menu          INT"
  "levels        TERM"
  "levels        INT"
  "guide         TERM"
  "guide         INT"
  "play_arrow    close"
  "play_arrow    TERM"
  "play_arrow    INT"
  "play_burst    close"
  "play_burst    TERM"
  "play_burst    INT"
  "victory       close"
  "victory       TERM"
  "victory       INT"
  "victory_burst close"
  "victory_burst TERM"
  "victory_burst INT"
  "crash         close"
  "crash         TERM"
  "crash         INT"
  "crash_full    close"
  "crash_full    TERM"
  "crash_full    INT"
)
# The close request on the main menu, level selection and guide is
# game_close.sh's.
for row in "${cases[@]}"; do
  read -r screen how <<<"$row"
  "to_$screen"
  end_by "$how" "$screen"
done

# The exit button: the menu loop ends, the window closes, main returns 0.
to_menu
press 400 445
await_exit 1000 "exit button" "the press"
[ "$exit_status" -eq 0 ] || fail "exit button: status $exit_status"

echo "ok: ${#cases[@]} ways out and the exit button"
