#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Only a changed frame reaches the window, in the flush that changed it
# (present_driver checks a table of flushes in-process); the window shows that
# frame; frames flushed unchanged send nothing; and when the window's contents
# are lost (unmapped and mapped again, as minimising and restoring does; or
# the window resized) the last frame is shown again although nothing new is
# drawn.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
: "${X11_PROBE:?X11_PROBE must name the x11_probe tool}"
: "${PRESENT_DRIVER:?PRESENT_DRIVER must name the present_driver program}"
need_display
need_tools xdotool
fail_shows=("$work/out")
shown() { grep '^shown ' "$work/out" | tail -1 | cut -d' ' -f2; }

env -u SDL_VIDEODRIVER "$PRESENT_DRIVER" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 200); do
  grep -q '^FAIL' "$work/out" && fail "in-process table"
  grep -q '^shown ' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "present_driver ended early: $(cat "$work/err")"
  sleep 0.05
done
grep -q '^ready$' "$work/out" || fail "present_driver did not get through its table"
probe wait present_driver 10000 || fail "no window titled present_driver within 10000 ms"

check_pixels() {
  while read -r x y want what; do
    got="$(probe pixel present_driver "$x" "$y")"
    [ "$got" = "$want" ] || fail "$1: $what at ($x, $y) is $got, expected $want"
  done <<'PROBES'
90 90 C81E1E red square
400 300 1E3CDC blue disc
0 0 228B22 top-left corner, its dot drawn over
799 599 228B22 bottom-right corner, its dot drawn over
700 450 228B22 the dot far below, drawn over
PROBES
}
check_pixels "last frame of the table"

# Let the exposes of mapping the window settle, then expect a quiet stretch:
# the driver flushes its unchanged scene every 10 ms and none reaches the window.
last="$(shown)"
for _ in $(seq 1 40); do
  sleep 0.25
  now="$(shown)"
  [ "$now" = "$last" ] && break
  last="$now"
done
sleep 0.5
[ "$(shown)" = "$last" ] || fail "unchanged frames reached the window: shown went from $last to $(shown)"

wid="$(xdotool search --name '^present_driver$' | head -1)"
[ -n "$wid" ] || fail "xdotool cannot find the window"
xdotool windowunmap --sync "$wid"
xdotool windowmap --sync "$wid"
for _ in $(seq 1 100); do [ "$(shown)" != "$last" ] && break; sleep 0.02; done
[ "$(shown)" != "$last" ] || fail "the frame was not shown again after the window was mapped again"
check_pixels "after the window was unmapped and mapped again"

# A size change replaces the window surface that holds the last frame: the
# frame must survive it, shrunk and grown back, without being drawn anew.
last="$(shown)"
xdotool windowsize --sync "$wid" 700 500
xdotool windowsize --sync "$wid" 800 600
for _ in $(seq 1 100); do [ "$(shown)" != "$last" ] && break; sleep 0.02; done
[ "$(probe size present_driver)" = 800x600 ] || fail "size after growing back: $(probe size present_driver)"
check_pixels "after the window was shrunk and grown back"

probe close present_driver || fail "close request not sent"
await_exit 1000 "present_driver" "the close request"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after close"
echo ok
