#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Windows game under Wine on a 3840 x 2160 screen of its own (with a
# window manager): the window opens at three times the frame, shows the
# native headless build's main menu magnified exactly, and a click on a
# magnified button acts on that button (关卡选择: the level selection,
# again the native frame magnified); a close request then ends it with
# status 0.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/../window/common.bash"
source "$here/../../scripts/xvfb.bash"
QELVARO_EXE="${1:?usage: $(basename "$0") QELVARO_EXE REFERENCE_DIR}"
REFERENCE_DIR="${2:?usage: $(basename "$0") QELVARO_EXE REFERENCE_DIR}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
need_tools Xvfb xdotool xprop evilwm wine wineserver convert compare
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

probe close "$TITLE" || fail "close request not sent"
await_exit 1000 "level selection at 3x" "the close request"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after the close request"
echo "ok: a close request ends it with status 0"
