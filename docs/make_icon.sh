#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Draws the application icon: the search drone over the green field, with an
# obstacle, a casualty ring and a search wave. The drawing is laid out on a
# 64-pixel grid and scaled as a drawing, not as pixels, so each size is sharp.
#
#   bash docs/make_icon.sh [OUT_DIR]   every size installed, OUT_DIR/qelvaro-N.png
#                                      (N = 48, 64, 128, 256; default docs/icons)
#   bash docs/make_icon.sh --web DIR   the browser site's icons: icon-192.png,
#                                      icon-512.png and icon-maskable-512.png,
#                                      in 32 colours (a quarter of the bytes;
#                                      no difference to see)
#
# The installed sizes are committed: ImageMagick is a test tool, not a
# build tool for the desktop game. The site's icons are drawn by the browser
# build itself (app/web/site.cmake), which installs ImageMagick for it.
# tests/window/game_install.sh checks that the installed icons show this
# drawing (tests/window/icon_check.py knows where its parts are).
set -euo pipefail

# draw SIZE INSET OUT [OPTION...]: the drawing on a SIZE-pixel square of field, the
# 64-pixel grid scaled into the square left after INSET pixels on each side.
# A maskable icon takes the inset: the launcher's mask may cut away all but
# a centred circle of 80 % of the width, so the whole grid stays inside it.
draw() {
  local size="$1" inset="$2" out="$3" scale
  shift 3
  scale="$(awk -v n="$size" -v i="$inset" 'BEGIN { print (n - 2 * i) / 64 }')"
  convert -size "${size}x${size}" xc:'rgb(60,150,60)' -affine "$scale,0,0,$scale,$inset,$inset" \
    -fill 'rgb(139,90,43)' -stroke none \
      -draw 'rectangle 4,42 16,54' \
      -draw 'polygon 54,4 61,11 54,18 47,11' \
    -fill none -stroke 'rgb(220,40,40)' -strokewidth 2 -draw 'circle 52,50 52,56' \
    -fill none -stroke 'rgb(80,180,255)' -strokewidth 2 -draw 'circle 28,28 28,50' \
    -stroke 'rgb(30,30,30)' -strokewidth 3 \
      -draw 'line 20,20 36,36' -draw 'line 36,20 20,36' \
    -stroke 'rgb(30,30,30)' -strokewidth 1 -fill 'rgb(200,200,200)' \
      -draw 'circle 20,20 20,25' -draw 'circle 36,20 36,25' \
      -draw 'circle 20,36 20,41' -draw 'circle 36,36 36,41' \
    -fill 'rgb(255,200,40)' -draw 'circle 28,28 28,33' \
    -strip "$@" "$out"
}

if [ "${1:-}" = --web ]; then
  out_dir="${2:?bash docs/make_icon.sh --web DIR}"
  mkdir -p "$out_dir"
  palette=(+dither -colors 32 -define png:compression-level=9)
  for size in 192 512; do draw "$size" 0 "PNG8:$out_dir/icon-$size.png" "${palette[@]}"; done
  # 0.4 x 512 is the safe circle's radius; the grid's diagonal fits in it.
  draw 512 112 "PNG8:$out_dir/icon-maskable-512.png" "${palette[@]}"
  exit 0
fi
out_dir="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/icons}"
for size in 48 64 128 256; do
  draw "$size" 0 "PNG32:$out_dir/qelvaro-$size.png"
done
