#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows game under Wine, on an X server with a window manager: its main
# menu is the native headless build's frame pixel for pixel; the pointer
# lights a button; a click on 开始游戏 starts the level; a held arrow moves
# the drone (the coordinate readout changes); Space sends a wave (its colour
# appears); the focus going away releases a held key; Escape returns to the
# menu; a close request ends the program with status 0 within one second on
# the menu and in play; 退出游戏 ends it with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/wine_lib.bash"
: "${SMOKE_WINDOW:?SMOKE_WINDOW must name the smoke_window program}"

FIELD_MIN=$((800 * 600 / 4))
field_shown() { snap; [ "$(colour_count "$FIELD")" -gt "$FIELD_MIN" ]; }
wait_play() {
  for _ in $(seq 1 "$POLLS"); do field_shown && return 0; sleep "$POLL_PAUSE"; done
  fail "$1: the field does not fill the window"
}

start_wine_game
for _ in $(seq 1 10); do same_as_reference menu_idle && break; sleep 0.2; done
[ "$differ" = 0 ] || fail "main menu: $differ pixels differ from the native headless frame"
echo "ok: main menu identical to the native headless frame"

move 400 235
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "pointer over 开始游戏"
echo "ok: hover lights 开始游戏"

press 400 235
wait_play "after a click on 开始游戏"
echo "ok: a click on 开始游戏 starts the level"

read -r rx ry rw rh <<<"$(manifest_numbers readout)"
snap
before="$(box_digest "$rx" "$ry" "$rw" "$rh")"
hold_key Left 0.4
after=""
for _ in $(seq 1 "$POLLS"); do
  snap
  after="$(box_digest "$rx" "$ry" "$rw" "$rh")"
  [ "$after" != "$before" ] && break
  sleep "$POLL_PAUSE"
done
[ "$after" != "$before" ] || fail "the readout stayed the same while Left was held for 400 ms"
echo "ok: a held arrow changes the readout"

WAVE="$(manifest_colour wave)"
snap
[ "$(colour_count "$WAVE")" -eq 0 ] || fail "pixels of the wave's colour before Space"
hold_key space 0.1
waves=0
for _ in $(seq 1 "$POLLS"); do
  snap
  waves="$(colour_count "$WAVE")"
  [ "$waves" -gt 0 ] && break
  sleep "$POLL_PAUSE"
done
[ "$waves" -gt 0 ] || fail "Space draws no pixel of the wave's colour"
echo "ok: Space draws $waves wave pixels"

# Focus leaving the window while Space is held stops the waves: the key
# stays down on the X server, but its release goes elsewhere, so the game
# must forget it when the focus goes. Held, Space sends a wave each time the
# bar is ready again; forgotten, the bar stays ready. A second program's
# window (the SDL smoke_window, moved aside so that it covers nothing read
# here) takes the focus.
read -r bx by bw bh <<<"$(manifest_numbers waveBar)"
COOLING="$(manifest_colour waveCooling)"
cooling() { snap; box_count "$bx" "$by" "$bw" "$bh" "$COOLING"; }
env -u SDL_VIDEODRIVER "$SMOKE_WINDOW" >/dev/null 2>&1 &
other_pid=$!
trap 'xdotool keyup space 2>/dev/null; kill "$other_pid" 2>/dev/null; cleanup' EXIT
probe wait smoke_window 10000 || fail "no second window"
other="$(xdotool search --name '^smoke_window$' | head -1)"
# The window manager places a new window once it has mapped it: move it
# until it stays moved.
for _ in $(seq 1 20); do
  xdotool windowmove "$other" 1000 740
  sleep 0.1
  xwininfo -id "$other" | grep -q 'Absolute upper-left X: *1000$' && break
done
xwininfo -id "$other" | grep -q 'Absolute upper-left X: *1000$' || fail "the second window cannot be moved aside"
# Wine makes its window active again on a click, not on an X focus change
# alone; play drops the mouse events it is sent.
xdotool mousemove --window "$wid" 700 560 click 1
focus
xdotool keydown space
for _ in $(seq 1 "$POLLS"); do [ "$(cooling)" -gt 0 ] && break; sleep "$POLL_PAUSE"; done
[ "$(cooling)" -gt 0 ] || fail "Space held sends no wave (the bar never cools down)"
xdotool windowfocus --sync "$other"
for _ in $(seq 1 "$POLLS"); do [ "$(cooling)" -eq 0 ] && break; sleep "$POLL_PAUSE"; done
[ "$(cooling)" -eq 0 ] || fail "the wave bar stays cooling after the focus went"
# Three cool-downs' time: a Space still taken as held would have sent a wave.
for _ in $(seq 1 18); do
  [ "$(cooling)" -eq 0 ] || fail "waves keep coming with the focus away and Space down"
  sleep 0.1
done
xdotool keyup space
kill "$other_pid" 2>/dev/null || true
wait "$other_pid" 2>/dev/null || true
xdotool mousemove --window "$wid" 700 560 click 1
echo "ok: the focus going away releases a held key (Space)"

key Escape
# The menu keeps the press position of 开始游戏 until the pointer moves.
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "main menu after Escape"
move 10 10
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "main menu after a move"
echo "ok: Escape returns to the main menu"

close_and_expect_zero "main menu"
echo "ok: a close request on the menu ends it with status 0 within 1 s"

start_wine_game
press 400 235
wait_play "the second start"
close_and_expect_zero "play"
echo "ok: a close request in play ends it with status 0 within 1 s"

start_wine_game
press 400 445
await_exit 3000 "退出游戏" "the click"
[ "$exit_status" -eq 0 ] || fail "退出游戏: exit status $exit_status"
echo "ok: 退出游戏 ends it with status 0"
