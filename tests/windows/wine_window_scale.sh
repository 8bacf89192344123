#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows game under Wine on a 3840 x 2160 screen of its own (with a
# window manager): the window opens at three times the frame, shows the
# native headless build's main menu magnified exactly, and a click on a
# magnified button acts on that button (关卡选择: the level selection,
# again the native frame magnified). Full screen (F11) shows the level
# selection 2880 x 2160 (the screen's height, 3.6x), centred, and a click
# one window pixel outside 返回主菜单's corner does nothing while one inside
# returns to the main menu. A close request then ends it with status 0.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../window/common.bash"
source "$here/../window/fit_lib.bash"
source "$here/../../scripts/xvfb.bash"
QELVARO_EXE="${1:?usage: $(basename "$0") QELVARO_EXE REFERENCE_DIR}"
REFERENCE_DIR="${2:?usage: $(basename "$0") QELVARO_EXE REFERENCE_DIR}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
need_tools Xvfb xdotool xprop evilwm wine wineserver convert compare perl
TITLE="$(basename "$QELVARO_EXE")"
TITLE="${TITLE%.*}"

# Wine's server keeps the screen it started on: this screen gets one of its
# own, ended with the test.
trap 'cleanup; wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
wineserver -k 2>/dev/null || true
start_xvfb 3840x2160x24 2>/dev/null
start_wm || fail "evilwm did not take the screen within 5 s"

# expect_magnified NAME: polls (3 s) until the window shows the reference
# frame NAME.rgba magnified three times, pixel for pixel.
differ=""
expect_magnified() {
  convert -size 800x600 -depth 8 "rgba:$REFERENCE_DIR/$1.rgba" -alpha off -sample 300% "$work/want.ppm"
  for _ in $(seq 1 15); do
    probe dump "$TITLE" "$work/window.ppm" || fail "cannot read the window"
    differ="$(compare -metric AE "$work/want.ppm" "$work/window.ppm" null: 2>&1 || true)"
    [ "$differ" = 0 ] && return 0
    sleep 0.2
  done
  fail "$1: not the native frame magnified 3x ($differ pixels differ)"
}

wine "$QELVARO_EXE" &
pid=$!
probe wait "$TITLE" 20000 || fail "no window titled $TITLE"
wid="$(xdotool search --name "^${TITLE}\$" | head -1)"
size="$(probe size "$TITLE")"
[ "$size" = 2400x1800 ] || fail "the window opened at $size, not 2400x1800"
echo "ok: the window opens at 3x (2400x1800) on a 3840x2160 screen"
# Frame pixel (x, y) is window pixels [3x, 3x + 3) by [3y, 3y + 3): the
# pointer on the sky in the corner lights nothing.
xdotool mousemove --window "$wid" 16 16
expect_magnified menu_idle
echo "ok: the main menu is the native frame magnified 3x"

# 关卡选择 at frame (400, 305): window (1201, 916).
xdotool mousemove --window "$wid" 1201 916
sleep 0.05
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
expect_magnified level_select
echo "ok: a click on the magnified 关卡选择 opens the level selection"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key F11
size=""
for _ in $(seq 1 100); do
  size="$(probe size "$TITLE")"
  [ "$size" = 3840x2160 ] && break
  sleep 0.05
done
[ "$size" = 3840x2160 ] || fail "F11: the window is $size, not the screen"
fit_place 3840 2160
# The pointer back on 第三关 (400, 305), where the reference has it.
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(fat 400 305)
convert -size 800x600 -depth 8 "rgba:$REFERENCE_DIR/level_select.rgba" -alpha off "$work/level_select.ppm"
expect_fit "$TITLE" "$work/level_select.ppm"
echo "ok: full screen shows the level selection 2880 x 2160 from column 480"

# 返回主菜单 reaches from frame (300, 450).
read -r x y < <(fit_first 300 450)
click_at() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}
# shellcheck disable=SC2046
fpx() { probe pixel "$TITLE" $(fat "$1" "$2"); }
# level_screen: 第一关 and 返回主菜单's colours.
level_screen() { printf '%s %s' "$(fpx 308 205)" "$(fpx 308 475)"; }
await() {  # await FUNCTION WANT WHAT: polls (3 s) until FUNCTION prints WANT
  local got=""
  for _ in $(seq 1 60); do got="$($1)"; [ "$got" = "$2" ] && return 0; sleep 0.05; done
  fail "$3: read '$got', expected '$2'"
}
click_at $((x - 1)) "$y"
await level_screen "$BODY $BODY" "one window pixel left of 返回主菜单"
sleep 0.5
await level_screen "$BODY $BODY" "half a second after a click one window pixel left of 返回主菜单"
xdotool mousemove --window "$wid" "$x" "$y"
await level_screen "$BODY $HOVER" "one window pixel inside 返回主菜单"
click_at "$x" "$y"
# The main menu, 退出游戏 (280..520, 420..470) lit under the pointer.
menu() { printf '%s %s' "$(fpx 288 235)" "$(fpx 288 445)"; }
await menu "$BODY $HOVER" "a click one window pixel inside 返回主菜单"
echo "ok: a click one window pixel outside 返回主菜单 does nothing, one inside presses it"

probe close "$TITLE" || fail "close request not sent"
await_exit 1000 "level selection at 3x" "the close request"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after the close request"
echo "ok: a close request ends it with status 0"
