#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# A plain install puts the executable in bin/ (never games/, the package's
# place for it), the desktop entry, the icon in every size, the AppStream
# metadata, the manual page and the copyright file under the prefix; the
# installed desktop entry is valid; and each installed icon is a PNG of its
# size showing what docs/make_icon.sh draws (tests/window/icon_check.py: the
# drawing's parts in their colours, not pixel identity, which differs between
# ImageMagick releases).
set -euo pipefail
build_dir="${2:?usage: game_install.sh QELVARO_EXE BUILD_DIR}"
if ! command -v desktop-file-validate >/dev/null || ! command -v identify >/dev/null; then
  echo "skipped: needs desktop-file-validate and ImageMagick"; exit 77
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/qelvaro share/applications/qelvaro.desktop share/metainfo/org.qelvaro.qelvaro.metainfo.xml \
         share/man/man6/qelvaro.6.gz share/doc/qelvaro/copyright; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/bin/qelvaro" ] || fail "bin/qelvaro not executable"
[ ! -e "$prefix/games" ] || fail "a plain install made games/"
desktop-file-validate "$prefix/share/applications/qelvaro.desktop"
grep -qx 'Exec=qelvaro' "$prefix/share/applications/qelvaro.desktop"
grep -qx 'Icon=qelvaro' "$prefix/share/applications/qelvaro.desktop"

for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/qelvaro.png"
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
    fail "the ${size}x${size} icon is $(identify -format '%m %wx%h' "$icon"), expected PNG ${size}x${size}"
  convert "$icon" -depth 8 rgb:- | python3 "$root/tests/window/icon_check.py" "$size" ||
    fail "docs/icons/qelvaro-$size.png does not show the drawing of docs/make_icon.sh (lines above)"
done
echo "ok"
