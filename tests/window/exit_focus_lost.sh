#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Focus leaving the game's window while an arrow key is held stops the
# drone: the key stays down on the X server, but the window no longer gets
# its release, so the game must forget the key when focus goes. The drone is
# found on screen by its colour; a second window (smoke_window) takes the
# focus as another program's would. screen_driver plays level 1 on a map
# whose drone can fly right to the edge without touching an obstacle, so a
# drone that did not stop could only come to rest at the right edge.
source "$(dirname "${BASH_SOURCE[0]}")/game_lib.bash"
: "${SMOKE_WINDOW:?SMOKE_WINDOW must name the smoke_window program}"
DRONE=FFC828   # the search drone's outline

other_pid=""
held=""
trap '[ -n "$held" ] && xdotool keyup "$held"; [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; cleanup' EXIT

# drone_at: "X Y" of the centre of the search drone's pixels in a fresh
# snapshot, or nothing while it is not drawn in its colour (the red flash
# after a collision).
drone_at() {
  snap
  od -An -v -tx1 -w3 -j15 "$work/frame.ppm" | awk -v c="$(echo "$DRONE" | tr A-F a-f)" '
    { if ($1 $2 $3 == c) { i = NR - 1; sx += i % 800; sy += int(i / 800); n++ } }
    END { if (n) printf "%d %d\n", sx / n, sy / n }'
}

# A settled position: the same twice in a row, 300 ms apart (10 s at most).
# The positions seen go to $work/seen for the failure message.
settled_at() {
  local a b
  : >"$work/seen"
  for _ in $(seq 1 30); do
    a="$(drone_at)"; sleep 0.3; b="$(drone_at)"
    echo "${a:-flash} ${b:-flash};" >>"$work/seen"
    [ -n "$a" ] && [ "$a" = "$b" ] && { echo "$a"; return 0; }
  done
  return 1
}

env -u SDL_VIDEODRIVER "$SMOKE_WINDOW" >/dev/null 2>&1 &
other_pid=$!
probe wait smoke_window 10000 || fail "no second window within 10000 ms"
other="$(xdotool search --name '^smoke_window$' | head -1)"

TITLE=screen_driver
"${SCREEN_DRIVER:?SCREEN_DRIVER must name the screen_driver program}" play >"$work/driver.out" &
pid=$!
probe wait "$TITLE" 10000 || fail "no window titled $TITLE within 10000 ms"
wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
xdotool mousemove 1020 760
wait_not_pixel 5 595 000000 "play"
# Right is held and, PAUSE seconds later, the focus goes to the other window
# with the key still down. The pause starts short, so that however slowly a
# loaded machine runs this script the drone cannot reach the right edge
# before the focus goes; it grows only while the drone had not yet moved
# when the focus went (then nothing was shown and the round is tried again).
start="" stopped=""
for pause in 0.05 0.1 0.2 0.4 0.8 1.6; do
  xdotool windowfocus --sync "$wid"
  start="$(settled_at)" || fail "the drone is not found at rest: $(tr -d '\n' <"$work/seen")"
  held=Right
  xdotool keydown Right
  sleep "$pause"
  xdotool windowfocus --sync "$other"
  stopped="$(settled_at)" || fail "the drone keeps moving after the focus went: $(tr -d '\n' <"$work/seen")"
  sleep 0.5
  later="$(drone_at)"
  [ "$later" = "$stopped" ] || fail "the drone moved from $stopped to $later with the focus away"
  xdotool keyup Right
  held=""
  [ "$stopped" != "$start" ] && break
  echo "Right held for ${pause} s did not move the drone before the focus went; again with a longer hold"
done
[ "$stopped" != "$start" ] || fail "the held arrow never moved the drone (at $start)"
# A drone still flying right would rest only against the right edge (x 794).
[ "${stopped%% *}" -lt 780 ] || fail "the drone flew on to the right edge ($stopped)"

[ "$(grep -c 'play over' "$work/driver.out")" -eq 0 ] || fail "the level ended: $(cat "$work/driver.out")"
close_and_expect_zero "play after the focus came and went"
echo "ok: drone from $start with Right held, stopped at $stopped when the focus went"
