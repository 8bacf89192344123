#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# tools/cjk_faces.sh [BUILD_DIR]: writes docs/cjk-faces.png, the candidate
# Chinese faces side by side as the game draws them (tools/cjk_faces.cpp),
# and prints each one's figures for docs/cjk-faces.md. BUILD_DIR (default
# build/test) is a desktop build; its cjk_faces target is built if missing.
#
# The candidates other than the installed ones (fonts-droid-fallback,
# fonts-wqy-microhei: scripts/deps.sh) are fetched with `apt-get download`
# and unpacked under BUILD_DIR/cjk-faces, not installed: installed, they
# would change which Chinese face fontconfig prefers for every other
# program here. Needs ImageMagick's convert (the test packages).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
work="$build/cjk-faces"
mkdir -p "$work/debs" "$work/fonts"

for package in fonts-wqy-zenhei fonts-noto-cjk; do
  if ! ls "$work/debs/${package}_"*.deb >/dev/null 2>&1; then
    (cd "$work/debs" && apt-get download "$package")
  fi
  dpkg-deb -x "$work/debs/${package}_"*.deb "$work/fonts"
done

cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/droid</dir>
  <dir>/usr/share/fonts/truetype/wqy</dir>
  <dir>$work/fonts/usr/share/fonts</dir>
  <cachedir>$work/fc-cache</cachedir>
</fontconfig>
CONF

cmake --build "$build" --target cjk_faces >/dev/null
FONTCONFIG_FILE="$work/fonts.conf" "$build/cjk_faces" "$work/sheet.ppm" \
  "Droid Sans Fallback=fonts-droid-fallback" \
  "WenQuanYi Zen Hei=fonts-wqy-zenhei" \
  "WenQuanYi Micro Hei=fonts-wqy-microhei" \
  "Noto Sans CJK SC=fonts-noto-cjk"
# Twice the size, each pixel a 2 x 2 square: the glyphs' pixels stay sharp.
convert "$work/sheet.ppm" -scale 200% -strip "$root/docs/cjk-faces.png"
echo "wrote docs/cjk-faces.png"
