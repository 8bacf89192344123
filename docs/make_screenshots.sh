#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# docs/make_screenshots.sh [BUILD_DIR]: writes the README's screenshots
# (docs/menu.png, level-select.png, guide.png, play.png, victory.png,
# crash.png) from the frames reference_frames draws on the headless backend:
# the same pixels as the window shows at 1x. BUILD_DIR (default build/test)
# is a desktop build with the tests; reference_frames is built if missing.
# Needs ImageMagick's convert (the test packages).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
cmake --build "$build" --target reference_frames >/dev/null
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$build/tests/reference_frames" "$frames" >/dev/null
for pair in menu_hover:menu level_select:level-select guide:guide play:play victory:victory crash:crash; do
  convert -size 800x600 -depth 8 "rgba:$frames/${pair%%:*}.rgba" -alpha off -strip "$root/docs/${pair#*:}.png"
  echo "wrote docs/${pair#*:}.png"
done
