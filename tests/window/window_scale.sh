#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The window on a 3840 x 2160 screen: it opens at three times the frame
# (2400 x 1800) and shows the frame magnified exactly; the pointer lands on
# the frame pixel under it, the margins and leaving the window send nothing,
# and all of that holds once the window is resized; full screen (F11,
# Alt+Enter, keys the program never sees) shows it 2880 x 2160 (3.6x, the
# screen's height), each frame pixel under the pointer where it shows. Then
# the game itself: its main menu magnified from its own 1x frame, its
# buttons lit and pressed at their magnified places in every size, a press
# on a margin doing nothing.
#
# The test runs its own Xvfb of that size with a small window manager
# (evilwm), which carries out full screen and the minimum size as a desktop
# does.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/common.bash"
source "$here/fit_lib.bash"
source "$here/../../scripts/xvfb.bash"
QELVARO_EXE="${1:?usage: $(basename "$0") QELVARO_EXE BUILD_DIR}"
: "${SMOKE_WINDOW:?SMOKE_WINDOW must name the smoke_window program}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
need_tools Xvfb xdotool xprop evilwm convert compare perl
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

trap 'cleanup; stop_xvfb' EXIT
start_xvfb 3840x2160x24 2>/dev/null
start_wm || fail "evilwm did not take the screen within 5 s"
unset SDL_VIDEODRIVER

# The frame's place in the window, set by `place SCALE LEFT TOP`, or by
# `place_full` for full screen (fit_lib.bash); `at X Y` prints the window
# position of frame pixel (X, Y) (the middle of its block unless DX DY name
# another pixel of it; in full screen the pixel under its centre).
S=1 L=0 T=0 FULL=0
place() { S=$1 L=$2 T=$3 FULL=0; }
place_full() { fit_place 3840 2160; FULL=1; }
at() {
  if [ "$FULL" = 1 ]; then fat "$1" "$2"; return; fi
  echo $((L + S * $1 + ${3:-$((S / 2))} % S)) $((T + S * $2 + ${4:-$((S / 2))} % S))
}

# magnified NAME FRAME.PPM: whether the window shows FRAME.PPM (800 x 600)
# magnified by S at (L, T), pixel for pixel, and black around it; leaves
# the count of differing pixels in $differ.
differ=""
magnified() {
  probe dump "$1" "$work/window.ppm" || fail "cannot read the window"
  convert "$work/window.ppm" -crop "$((800 * S))x$((600 * S))+$L+$T" +repage "$work/got.ppm"
  differ="$(compare -metric AE "$work/want.ppm" "$work/got.ppm" null: 2>&1 || true)"
  [ "$differ" = 0 ] || return 1
  [ "$L" -eq 0 ] && [ "$T" -eq 0 ] && return 0
  convert "$work/window.ppm" -fill black -draw "rectangle $L,$T $((L + 800 * S - 1)),$((T + 600 * S - 1))" \
    -format '%[fx:maxima.intensity]' info: >"$work/margin" 2>/dev/null
  differ="margin $(cat "$work/margin")"
  [ "$(cat "$work/margin")" = 0 ]
}
# expect_magnified NAME FRAME.PPM: polls (2 s) until magnified holds; the
# program shows a new size at its next pass, after the server has it.
expect_magnified() {
  convert "$2" -sample "$((S * 100))%" "$work/want.ppm"
  for _ in $(seq 1 10); do
    magnified "$1" && return 0
    sleep 0.2
  done
  fail "$1: not the frame magnified ${S}x at $L,$T, black around it ($differ differing pixels)"
}

# outside WINDOW: a screen position beside the window, level with its top.
outside() {
  local x y w
  read -r x y w < <(xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^X=/ {x = $2} /^Y=/ {y = $2} /^WIDTH=/ {w = $2} END {print x, y, w}')
  if [ "$x" -ge 20 ]; then echo $((x / 2)) $((y + 50)); else echo $(((x + w + 3840) / 2)) $((y + 50)); fi
}

# --- the smoke window: exact pixels and every pointer position ------------
fail_shows=("$work/out" "$work/err")
env SMOKE_DUMP="$work/surface.ppm" "$SMOKE_WINDOW" >"$work/out" 2>"$work/err" &
pid=$!
probe wait smoke_window 10000 || fail "no window titled smoke_window appeared within 10000 ms"
for _ in $(seq 1 200); do grep -q '^ready$' "$work/out" && break; sleep 0.05; done
grep -q '^ready$' "$work/out" || fail "smoke_window did not present its frame"
win="$(xdotool search --name '^smoke_window$' | head -1)"
[ -n "$win" ] || fail "xdotool does not find the window"

[ "$(probe title smoke_window)" = smoke_window ] || fail "title: $(probe title smoke_window)"
wait_size smoke_window 2400x1800
[ "$(probe hints smoke_window)" = "min 800x600 max 0x0" ] || fail "size hints: $(probe hints smoke_window)"
place 3 0 0
expect_magnified smoke_window "$work/surface.ppm"

lines() { wc -l <"$work/out"; }
# expect_line REGEX: a line matching it comes within 2 s.
expect_line() {
  for _ in $(seq 1 100); do grep -Eq "$1" "$work/out" && return 0; sleep 0.02; done
  fail "no output line matching: $1"
}
# quiet_since N REGEX WHAT: no line after the first N matches REGEX within 0.4 s.
quiet_since() {
  sleep 0.4
  if tail -n +"$(($1 + 1))" "$work/out" | grep -Eq "$2"; then fail "$3: $(tail -n +"$(($1 + 1))" "$work/out" | grep -E "$2" | head -1)"; fi
}
# after N REGEX: a line after the first N matches REGEX within 2 s.
after() {
  for _ in $(seq 1 100); do tail -n +"$(($1 + 1))" "$work/out" | grep -Eq "$2" && return 0; sleep 0.02; done
  return 1
}
# The pointer anywhere in a frame pixel's block (the corners and the middle
# of a 3 x 3 one) reaches the program as that frame pixel: moves, presses
# and releases. Consecutive points differ at every scale, so that each move
# is a move.
pointer_lands() {
  local fx fy dx dy n
  while read -r fx fy dx dy; do
    n="$(lines)"
    # shellcheck disable=SC2046
    xdotool mousemove --window "$win" $(at "$fx" "$fy" "$dx" "$dy")
    after "$n" "^msg 512 $fx $fy " || fail "$1: no move to $fx,$fy"
    xdotool click 1
    for m in 513 514; do after "$n" "^msg $m $fx $fy " || fail "$1: no message $m at $fx,$fy"; done
  done <<'POINTS'
0 0 0 0
1 1 2 2
123 45 1 0
400 300 2 1
799 599 2 2
799 0 0 2
POINTS
}
pointer_lands "opening size"

# Full screen: the pointer on the first window pixel of a frame pixel (the
# first whose centre is in it) and on the one before.
edges_land() {
  local fx fy x y n p
  while read -r fx fy; do
    read -r x y < <(fit_first "$fx" "$fy")
    for p in "$x $y $fx $fy" "$((x - 1)) $((y - 1)) $((fx - 1)) $((fy - 1))"; do
      set -- $p
      n="$(lines)"
      xdotool mousemove --window "$win" "$1" "$2"
      after "$n" "^msg 512 $3 $4 " || fail "full screen: window pixel $1,$2 did not land on frame pixel $3,$4"
    done
  done <<'POINTS'
1 1
123 45
400 300
799 599
POINTS
}

# Resized larger: still 3x, centred; the margins send nothing.
xdotool windowsize --sync "$win" 3000 1950
wait_size smoke_window 3000x1950
place 3 300 75
expect_magnified smoke_window "$work/surface.ppm"
pointer_lands "3000 x 1950"
n="$(lines)"
for p in "10 1000" "299 1000" "1500 74" "1500 1900" "2700 1000" "2999 1949"; do
  # shellcheck disable=SC2086
  xdotool mousemove --window "$win" $p click 1
done
quiet_since "$n" '^msg 51[2-4] ' "over the margins"

# Leaving the window sends nothing (no move pulled onto the edge).
# shellcheck disable=SC2046
xdotool mousemove --window "$win" $(at 10 10)
expect_line '^msg 512 10 10 '
n="$(lines)"
# shellcheck disable=SC2046
xdotool mousemove $(outside "$win")
quiet_since "$n" '^msg 51[2-4] ' "leaving the window"

# Smaller than two frames: 1x, centred; then the frame's own size, where the
# window surface itself holds the frame. (The minimum size is the hint
# checked above; this window manager clips rather than enforces it.)
xdotool windowsize --sync "$win" 1000 700
wait_size smoke_window 1000x700
place 1 100 50
expect_magnified smoke_window "$work/surface.ppm"
pointer_lands "1000 x 700"
xdotool windowsize --sync "$win" 800 600
wait_size smoke_window 800x600
place 1 0 0
expect_magnified smoke_window "$work/surface.ppm"
pointer_lands "800 x 600"

# Full screen and back, by F11 and by Alt+Enter; neither key reaches the
# program, while Enter alone does.
xdotool windowfocus --sync "$win"
n="$(lines)"
xdotool key F11
wait_size smoke_window 3840x2160
place_full
expect_fit smoke_window "$work/surface.ppm"
edges_land
xdotool key F11
wait_size smoke_window 800x600
xdotool key alt+Return
wait_size smoke_window 3840x2160
edges_land
xdotool key alt+KP_Enter
wait_size smoke_window 800x600
quiet_since "$n" '^msg (256|257) [0-9-]+ [0-9-]+ (13|122) |^msg 258 [0-9-]+ [0-9-]+ 0 13 0$' "the full-screen keys"
xdotool key Return
expect_line '^msg 256 [0-9-]+ [0-9-]+ 13 0 0$'
expect_line '^msg 258 [0-9-]+ [0-9-]+ 0 13 0$'

probe close smoke_window || fail "close request not sent"
await_exit 1000 "smoke_window" "the close request"
[ "$exit_status" = 0 ] || fail "smoke_window: exit status $exit_status after close"

# --- the game --------------------------------------------------------------
fail_shows=()
env "$QELVARO_EXE" &
pid=$!
probe wait "$TITLE" 10000 || fail "no window titled $TITLE within 10000 ms"
gwin="$(xdotool search --name "^${TITLE}\$" | head -1)"
[ -n "$gwin" ] || fail "xdotool cannot find the game window"
[ "$(probe title "$TITLE")" = "$TITLE" ] || fail "game title"
wait_size "$TITLE" 2400x1800
place 3 0 0

# shellcheck disable=SC2046
fpx() { probe pixel "$TITLE" $(at "$1" "$2"); }
main_buttons() { for y in 235 305 375 445; do printf '%s ' "$(fpx 288 "$y")"; done; }
level_buttons() { for y in 205 265 325 475; do printf '%s ' "$(fpx 308 "$y")"; done; }
# Each reading is four round trips to a server with a screen of 33 MB.
BUTTON_POLLS=60
# shellcheck disable=SC2046
gmove() { xdotool mousemove --window "$gwin" $(at "$1" "$2"); }
# A press the menus see as one: the release must come a pass or more later,
# so it is held for 0.3 s, which leaves room for a slow pass on a busy machine.
gpress() {
  gmove "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
}
gmove 5 5   # on the sky: the window opened under the pointer, over a button
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "main menu at 2400 x 1800"

# The menu at 1x is the frame itself; at 3x the same frame magnified.
xdotool windowsize --sync "$gwin" 800 600
wait_size "$TITLE" 800x600
place 1 0 0
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "main menu at 800 x 600"
probe dump "$TITLE" "$work/menu.ppm" || fail "cannot read the game window"
xdotool windowsize --sync "$gwin" 2400 1800
wait_size "$TITLE" 2400x1800
place 3 0 0
expect_magnified "$TITLE" "$work/menu.ppm"

# Hover and presses at their magnified places, in each size.
gmove 400 305; wait_buttons main_buttons "$BODY $HOVER $BODY $BODY" "hover on level selection at 3x"
gmove 520 470; wait_buttons main_buttons "$BODY $BODY $BODY $HOVER" "hover on the exit corner at 3x"
gmove 521 471; wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one frame pixel beyond at 3x"
xdotool windowsize --sync "$gwin" 3000 1950
wait_size "$TITLE" 3000x1950
place 3 300 75
gmove 400 375; wait_buttons main_buttons "$BODY $BODY $HOVER $BODY" "hover on the guide button, resized"
# Leaving the window keeps the button lit.
# shellcheck disable=SC2046
xdotool mousemove $(outside "$gwin")
sleep 0.3
wait_buttons main_buttons "$BODY $BODY $HOVER $BODY" "after leaving the window"
# A press on the left margin beside the start button: nothing happens.
xdotool mousemove --window "$gwin" 150 $((75 + 3 * 235)) mousedown 1
sleep 0.1
xdotool mouseup 1
sleep 0.3
wait_buttons main_buttons "$BODY $BODY $HOVER $BODY" "after a press on the margin"
[ "$(fpx 5 595)" = "$SKY" ] || fail "a press on the margin left the main menu"

xdotool windowfocus --sync "$gwin"
xdotool key F11
wait_size "$TITLE" 3840x2160
place_full
gpress 400 305   # level selection
wait_buttons level_buttons "$BODY $BODY $HOVER $BODY" "level selection in full screen"
gpress 400 255   # second level
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "main menu in full screen, start under the pointer"
xdotool key F11
wait_size "$TITLE" 3000x1950
place 3 300 75
gpress 400 235   # start: level 1 in play
for _ in $(seq 1 60); do [ "$(fpx 5 595)" != "$SKY" ] && break; sleep 0.05; done
[ "$(fpx 5 595)" != "$SKY" ] || fail "the start button did not start the level"
[ "$(fpx 400 235)" != "$BODY" ] && [ "$(fpx 400 235)" != "$HOVER" ] || fail "a button shows during play"

probe close "$TITLE" || fail "close request not sent to the game"
await_exit 1000 "$TITLE" "the close request"
[ "$exit_status" = 0 ] || fail "game: exit status $exit_status after close"
echo ok
