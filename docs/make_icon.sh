#!/usr/bin/env bash
# Draws docs/qelvaro.png, the 64x64 application icon: the search drone over
# the green field, with an obstacle, a casualty ring and a search wave.
# Needs ImageMagick. Run from anywhere: bash docs/make_icon.sh
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/qelvaro.png"
convert -size 64x64 xc:'rgb(60,150,60)' \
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
  -strip "PNG32:$out"
