#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# A level played to victory in the real window: autoplay flies level 1 with
# the play tests' autopilot (held arrows and Space, marking, the hand-over to
# the cargo drone, rescue) until the victory screen shows; its headline is
# then read off the window, and a close request ends the process with 0.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
: "${AUTOPLAY:?AUTOPLAY must name the autoplay program}"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
need_display
fail_shows=("$work/out" "$work/err")

env -u SDL_VIDEODRIVER "$AUTOPLAY" 11 >"$work/out" 2>"$work/err" &
pid=$!
"$X11_PROBE" wait autoplay 10000 || fail "no window titled autoplay appeared within 10000 ms"
# The field first, then the victory screen's dark green (0, 30, 20) at the
# bottom-left corner, which nothing in play draws; 3 minutes at most.
"$X11_PROBE" shown autoplay 400 590 "$FIELD" 10000 >/dev/null || fail "the level was not shown"
"$X11_PROBE" shown autoplay 5 595 "$VICTORY_BG" 180000 >/dev/null || fail "no victory screen within 3 minutes"
# The green headline copy "第1关 全员获救!" at (204, 184), on the screen, not shaken.
"$X11_PROBE" dump autoplay "$work/victory.ppm" || fail "cannot read the window"
green="$(od -An -v -tx1 -w3 -j15 "$work/victory.ppm" | awk '$1 $2 $3 == "00ff64" { n++ } END { print n + 0 }')"
[ "$green" -gt 500 ] || fail "the victory headline is missing ($green green pixels)"
"$X11_PROBE" close autoplay
await_exit 1000 "victory screen" "the close request"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after the close request"
echo "victory reached and closed with status 0"
