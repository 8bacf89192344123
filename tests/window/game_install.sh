#!/usr/bin/env bash
# A plain install puts the executable in bin/ (never games/, the package's
# place for it), the desktop entry, the icon in every size, the AppStream
# metadata, the manual page and the copyright file under the prefix; the
# installed desktop entry is valid; and each committed icon is what
# docs/make_icon.sh draws in its size.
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

mkdir "$prefix/drawn"
bash "$root/docs/make_icon.sh" "$prefix/drawn"
for size in 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/qelvaro.png"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is not ${size}x${size}"
  cmp -s <(convert "$icon" rgba:-) <(convert "$prefix/drawn/qelvaro-$size.png" rgba:-) ||
    fail "docs/icons/qelvaro-$size.png is not what docs/make_icon.sh draws; run it and commit the result"
done
echo "ok"
