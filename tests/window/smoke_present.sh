#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# On the tests' 1024 x 768 screen the smoke window opens at the frame's own
# size, 800 x 600 (no whole scale above 1 fits), resizable but never smaller,
# titled after the executable, and shows exactly the surface it drew.
source "$(dirname "$0")/helpers.bash"
need_display
start_smoke SMOKE_DUMP="$work/surface.ppm"

[ "$("$X11_PROBE" title smoke_window)" = smoke_window ] || fail "title"
[ "$("$X11_PROBE" size smoke_window)" = 800x600 ] || fail "size: $("$X11_PROBE" size smoke_window)"
[ "$("$X11_PROBE" hints smoke_window)" = "min 800x600 max 0x0" ] ||
  fail "size hints: $("$X11_PROBE" hints smoke_window)"

# Every pixel of the drawing area equals the presented surface.
"$X11_PROBE" dump smoke_window "$work/window.ppm" || fail "cannot read the window"
cmp -s "$work/surface.ppm" "$work/window.ppm" || fail "window pixels differ from the surface"

# And the surface is the picture drawn (colour order included).
while read -r x y want what; do
  got="$("$X11_PROBE" pixel smoke_window "$x" "$y")"
  [ "$got" = "$want" ] || fail "$what at ($x, $y): $got, expected $want"
done <<'PROBES'
90 90 C81E1E red square
260 90 1E3CDC blue disc
420 90 8B5A2B brown diamond
600 40 FF783C orange ring
190 320 00C800 green bar
700 550 228B22 green field
0 0 228B22 top-left corner
799 599 228B22 bottom-right corner
PROBES

# The text box: black with white glyph pixels, Chinese and Latin alike.
convert "$work/window.ppm" -crop 140x32+40+400 -format '%[fx:minima.intensity] %[fx:maxima.intensity]' info: \
  >"$work/text_range" 2>/dev/null || fail "convert failed"
[ "$(cat "$work/text_range")" = "0 1" ] || fail "text box range: $(cat "$work/text_range")"

"$X11_PROBE" close smoke_window
wait_smoke_exit 1000
[ "$smoke_status" = 0 ] || fail "exit status after close: $smoke_status"
