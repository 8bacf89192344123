#!/usr/bin/env bash
# Installing puts the executable, the desktop entry and the icon under the
# prefix, and the installed desktop entry is valid.
set -euo pipefail
build_dir="${2:?usage: game_install.sh QELVARO_EXE BUILD_DIR}"
if ! command -v desktop-file-validate >/dev/null || ! command -v identify >/dev/null; then
  echo "skipped: needs desktop-file-validate and ImageMagick"; exit 77
fi
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/qelvaro share/applications/qelvaro.desktop share/icons/hicolor/64x64/apps/qelvaro.png; do
  [ -f "$prefix/$f" ] || { echo "FAIL: $f not installed" >&2; exit 1; }
done
[ -x "$prefix/bin/qelvaro" ] || { echo "FAIL: bin/qelvaro not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/qelvaro.desktop"
grep -qx 'Exec=qelvaro' "$prefix/share/applications/qelvaro.desktop"
grep -qx 'Icon=qelvaro' "$prefix/share/applications/qelvaro.desktop"
[ "$(identify -format '%wx%h' "$prefix/share/icons/hicolor/64x64/apps/qelvaro.png")" = "64x64" ] ||
  { echo "FAIL: the icon is not 64x64" >&2; exit 1; }
echo "ok"
