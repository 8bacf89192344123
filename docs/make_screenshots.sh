#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# docs/make_screenshots.sh [BUILD_DIR]: writes the README's screenshots
# (docs/menu.png, level-select.png, guide.png, play.png, victory.png,
# crash.png) as tests/screenshots.cpp draws them on the headless backend:
# the same pixels as the window shows at 1x. BUILD_DIR (default build/test)
# is a desktop build with the tests; the screenshots target is built there.
# Needs ImageMagick's convert (the test packages).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/test}"
cmake --build "$build" --target screenshots >/dev/null
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$build/tests/screenshots" "$frames"
for name in menu level-select guide play victory crash; do
  convert "$frames/$name.ppm" -strip "$root/docs/$name.png"
  echo "wrote docs/$name.png"
done
