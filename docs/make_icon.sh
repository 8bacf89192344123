#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Draws the application icon in every size installed (docs/icons/qelvaro-N.png,
# N = 48, 64, 128, 256): the search drone over the green field, with an
# obstacle, a casualty ring and a search wave. The drawing is laid out on a
# 64-pixel grid and scaled as a drawing, not as pixels, so each size is sharp.
# The PNGs are committed: ImageMagick is a test tool, not a build tool.
# tests/window/game_install.sh checks that the installed icons show this
# drawing (tests/window/icon_check.py knows where its parts are).
# Run from anywhere: bash docs/make_icon.sh [OUT_DIR]
set -euo pipefail
out_dir="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/icons}"
for size in 48 64 128 256; do
  scale="$(awk -v n="$size" 'BEGIN { print n / 64 }')"
  convert -size "${size}x${size}" xc:'rgb(60,150,60)' -affine "$scale,0,0,$scale,0,0" \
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
    -strip "PNG32:$out_dir/qelvaro-$size.png"
done
