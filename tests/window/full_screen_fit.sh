#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# Full screen on a 1920 x 1080 screen: the picture fills the screen's height,
# 1440 x 1080 from column 240 (1.8 times the frame, not a whole number),
# black beside it; every frame pixel shows at the window pixel under its
# centre; the pointer one window pixel inside a frame pixel's edge lands on
# it and one outside on its neighbour, in the smoke window and on the
# game's buttons; back in a window the frame is whole-number again.
#
# The test runs its own Xvfb of that size with a small window manager
# (evilwm), which carries out full screen as a desktop does.
set -euo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/common.bash"
source "$here/fit_lib.bash"
source "$here/../../scripts/xvfb.bash"
QELVARO_EXE="${1:?usage: $(basename "$0") QELVARO_EXE BUILD_DIR}"
: "${SMOKE_WINDOW:?SMOKE_WINDOW must name the smoke_window program}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
need_tools Xvfb xdotool evilwm perl
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

trap 'cleanup; stop_xvfb' EXIT
start_xvfb 1920x1080x24 2>/dev/null
start_wm || fail "evilwm did not take the screen within 5 s"
unset SDL_VIDEODRIVER

# --- the smoke window: its frame in the picture, the pointer at each edge --
fail_shows=("$work/out" "$work/err")
env SMOKE_DUMP="$work/surface.ppm" "$SMOKE_WINDOW" >"$work/out" 2>"$work/err" &
pid=$!
probe wait smoke_window 10000 || fail "no window titled smoke_window appeared within 10000 ms"
for _ in $(seq 1 200); do grep -q '^ready$' "$work/out" && break; sleep 0.05; done
grep -q '^ready$' "$work/out" || fail "smoke_window did not present its frame"
win="$(xdotool search --name '^smoke_window$' | head -1)"
[ -n "$win" ] || fail "xdotool does not find the window"
wait_size smoke_window 800x600

lines() { wc -l <"$work/out"; }
# after N REGEX: a line after the first N matches REGEX within 2 s.
after() {
  for _ in $(seq 1 100); do tail -n +"$(($1 + 1))" "$work/out" | grep -Eq "$2" && return 0; sleep 0.02; done
  return 1
}
# lands X Y FX FY: the pointer moved to window pixel (X, Y) reaches the
# program as frame pixel (FX, FY).
lands() {
  local n
  n="$(lines)"
  xdotool mousemove --window "$win" "$1" "$2"
  after "$n" "^msg 512 $3 $4 " || fail "window pixel $1,$2: no move to frame pixel $3,$4 ($(tail -1 "$work/out"))"
}

xdotool windowfocus --sync "$win"
xdotool key F11
wait_size smoke_window 1920x1080
fit_place 1920 1080
[ "$PL $PT $PW $PH" = "240 0 1440 1080" ] || fail "the full-screen rule gives $PL $PT $PW $PH"
expect_fit smoke_window "$work/surface.ppm"
echo "ok: full screen shows the frame 1440 x 1080 from column 240, black beside it"

# Each frame pixel's first window pixel (its centre inside the pixel's left
# and top edges) lands on it; the window pixel before lands on the pixel
# before. Pixels whose edges fall on a window pixel's edge (300) and inside
# one (301: the window pixel before is 80 % pixel 300) alike.
while read -r fx fy; do
  read -r x y < <(fit_first "$fx" "$fy")
  lands "$x" "$y" "$fx" "$fy"
  lands $((x - 1)) $((y - 1)) $((fx - 1)) $((fy - 1))
done <<'POINTS'
1 1
300 300
301 301
123 45
799 599
POINTS
read -r x y < <(fit_first 0 0)
lands "$x" "$y" 0 0
read -r x y < <(fit_first 800 600)
lands $((x - 1)) $((y - 1)) 799 599
# The columns beside the picture send nothing.
n="$(lines)"
for p in "239 500" "$x 500" "0 0" "1919 1079"; do
  # shellcheck disable=SC2086
  xdotool mousemove --window "$win" $p click 1
done
sleep 0.4
if tail -n +"$((n + 1))" "$work/out" | grep -Eq '^msg 51[2-4] '; then fail "the margin sent pointer messages"; fi
echo "ok: one window pixel inside a frame pixel's edge lands on it, one outside on its neighbour or nowhere"

xdotool key alt+Return
wait_size smoke_window 800x600
lands 0 0 0 0
lands 799 599 799 599
probe close smoke_window || fail "close request not sent"
await_exit 1000 "smoke_window" "the close request"
[ "$exit_status" = 0 ] || fail "smoke_window: exit status $exit_status after close"

# --- the game: its menu in the picture, its buttons' edges -----------------
fail_shows=()
"$QELVARO_EXE" &
pid=$!
probe wait "$TITLE" 10000 || fail "no window titled $TITLE within 10000 ms"
gwin="$(xdotool search --name "^${TITLE}\$" | head -1)"
[ -n "$gwin" ] || fail "xdotool cannot find the game window"
wait_size "$TITLE" 800x600
xdotool mousemove --window "$gwin" 5 5
fpx1() { probe pixel "$TITLE" "$1" "$2"; }
for _ in $(seq 1 60); do [ "$(fpx1 288 235)" = "$BODY" ] && break; sleep 0.05; done
[ "$(fpx1 288 235)" = "$BODY" ] || fail "no main menu in the window"
probe dump "$TITLE" "$work/menu.ppm" || fail "cannot read the game window"

xdotool windowfocus --sync "$gwin"
xdotool key F11
wait_size "$TITLE" 1920x1080
xdotool mousemove --window "$gwin" 245 5   # on the sky: no button lit
expect_fit "$TITLE" "$work/menu.ppm"
echo "ok: the main menu in full screen is its window frame at 1.8x"

# shellcheck disable=SC2046
fpx() { probe pixel "$TITLE" $(fat "$1" "$2"); }
main_buttons() { for y in 235 305 375 445; do printf '%s ' "$(fpx 288 "$y")"; done; }
BUTTON_POLLS=60
# Start reaches from frame (280, 210); exit to (520, 470), both included.
read -r x y < <(fit_first 280 210)
xdotool mousemove --window "$gwin" "$x" "$y"
wait_buttons main_buttons "$HOVER $BODY $BODY $BODY" "one window pixel inside the start button's corner"
xdotool mousemove --window "$gwin" $((x - 1)) "$y"
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one window pixel left of the start button"
xdotool mousemove --window "$gwin" "$x" $((y - 1))
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one window pixel above the start button"
read -r x y < <(fit_first 521 471)
xdotool mousemove --window "$gwin" $((x - 1)) $((y - 1))
wait_buttons main_buttons "$BODY $BODY $BODY $HOVER" "one window pixel inside the exit button's corner"
xdotool mousemove --window "$gwin" "$x" $((y - 1))
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one window pixel right of the exit button"
xdotool mousemove --window "$gwin" $((x - 1)) "$y"
wait_buttons main_buttons "$BODY $BODY $BODY $BODY" "one window pixel below the exit button"
echo "ok: the buttons light from one window pixel inside their edges, not one outside"

# A press one window pixel inside the level button's top edge opens the
# level selection; back in a window it is whole-number again.
read -r x y < <(fit_first 400 280)
xdotool mousemove --window "$gwin" "$x" "$y"
sleep 0.05
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
xdotool mousemove --window "$gwin" 245 5
level_buttons() { for y in 205 265 325 475; do printf '%s ' "$(fpx 308 "$y")"; done; }
wait_buttons level_buttons "$BODY $BODY $BODY $BODY" "level selection in full screen"
xdotool key F11
wait_size "$TITLE" 800x600
for _ in $(seq 1 60); do [ "$(fpx1 308 205)" = "$BODY" ] && break; sleep 0.05; done
[ "$(fpx1 308 205)" = "$BODY" ] || fail "no level selection in the window again"
probe close "$TITLE" || fail "close request not sent to the game"
await_exit 1000 "$TITLE" "the close request"
[ "$exit_status" = 0 ] || fail "game: exit status $exit_status after close"
echo ok
