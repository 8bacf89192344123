#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The Debian package, packed by scripts/make_deb.sh (the code path of
# scripts/package.sh) from this build's game: its exact file list with
# owners and modes, its control fields (the version the program prints, the
# architecture, Depends from the shared libraries only: no -dev package, no
# FreeType, fontconfig or font, since the text comes from the glyph table
# compiled in), the desktop entry, AppStream metadata, manual page
# and icons valid, no lintian error; and the game unpacked with dpkg-deb -x
# starts in a real window, shows its main menu and closes with status 0.
#
# Runs in the optimised build only: the package carries a release build, and
# a sanitizer build's game would pull its sanitizer runtime into Depends.
source "$(dirname "${BASH_SOURCE[0]}")/../window/game_lib.bash"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="${2:?usage: package_deb.sh QELVARO_EXE BUILD_DIR}"
need_tools dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man identify
if ldd "$QELVARO_EXE" | grep -q 'libasan'; then echo "skipped: sanitizer build"; exit 77; fi

deb="$(bash "$root/scripts/make_deb.sh" "$build_dir" "$work/out")" || fail "make_deb.sh failed"
arch="$(dpkg --print-architecture)"
x="$work/root"
dpkg-deb -x "$deb" "$x"
field() { dpkg-deb -f "$deb" "$1"; }

# The files (in path order), their owners and modes; folders are root's and
# 0755 too.
expected="-rwxr-xr-x root/root ./usr/games/qelvaro
-rw-r--r-- root/root ./usr/share/applications/qelvaro.desktop
-rw-r--r-- root/root ./usr/share/doc/qelvaro/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/qelvaro/copyright
-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/qelvaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/qelvaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/qelvaro.png
-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/qelvaro.png
-rw-r--r-- root/root ./usr/share/man/man6/qelvaro.6.gz
-rw-r--r-- root/root ./usr/share/metainfo/org.qelvaro.qelvaro.metainfo.xml"
listing="$(dpkg-deb -c "$deb")"
files="$(awk '$1 !~ /^d/ { print $1, $2, $6 }' <<<"$listing" | LC_ALL=C sort -k3,3)"
[ "$files" = "$expected" ] || fail "files in the package:
$files
expected:
$expected"
odd_dirs="$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' <<<"$listing")"
[ -z "$odd_dirs" ] || fail "folders not root's 0755: $odd_dirs"
if readelf -S "$x/usr/games/qelvaro" | grep -q '\.symtab'; then fail "the program is not stripped"; fi

# Control fields. The version is the one the unpacked program prints, the
# newest in the AppStream releases and in the changelog.
version="$("$x/usr/games/qelvaro" --version)" || fail "qelvaro --version failed"
version="$(head -1 <<<"$version")"
version="${version#qelvaro }"
[ "$(basename "$deb")" = "qelvaro_${version}_${arch}.deb" ] || fail "package file named $(basename "$deb")"
[ "$(field Package)" = qelvaro ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the program says $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
release="$(grep -m1 -o '<release version="[^"]*"' "$x/usr/share/metainfo/org.qelvaro.qelvaro.metainfo.xml")"
[ "$release" = "<release version=\"$version\"" ] || fail "newest AppStream release: $release, not $version"
[ "$(zcat "$x/usr/share/doc/qelvaro/changelog.gz" | head -1 | cut -d' ' -f2)" = "($version)" ] ||
  fail "the changelog's newest entry is not $version"
depends="$(field Depends)"
for want in 'libc6 (>=' 'libsdl2-2.0-0 (>='; do
  [[ "$depends" == *"$want"* ]] || fail "Depends lacks '$want': $depends"
done
if grep -Eq -- '-dev\b|libstdc\+\+|libasan|freetype|fontconfig|fonts-' <<<"$depends"; then fail "Depends: $depends"; fi
# Nor does the program load them.
if ldd "$x/usr/games/qelvaro" | grep -Eq 'libfreetype|libfontconfig'; then
  fail "the program links FreeType or fontconfig: $(ldd "$x/usr/games/qelvaro")"
fi

# What goes with the program: each file valid for the tool that reads it.
desktop-file-validate "$x/usr/share/applications/qelvaro.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$x/usr/share/metainfo/org.qelvaro.qelvaro.metainfo.xml" >"$work/as.log" ||
  { cat "$work/as.log" >&2; fail "AppStream metadata"; }
page="$(MANWIDTH=80 man -l "$x/usr/share/man/man6/qelvaro.6.gz" 2>&1)" || fail "man: $page"
for want in "qelvaro $version" CONTROLS "reads and writes no files" "--version"; do
  [[ "$page" == *"$want"* ]] || fail "the manual page lacks '$want'"
done
# gzip -n: no file name and a zero time stamp in the header.
for gz in "$x/usr/share/man/man6/qelvaro.6.gz" "$x/usr/share/doc/qelvaro/changelog.gz"; do
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] || fail "$gz keeps a name or a time"
done
for size in 48 64 128 256; do
  got="$(identify -format '%wx%h' "$x/usr/share/icons/hicolor/${size}x${size}/apps/qelvaro.png")"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$x/usr/share/doc/qelvaro/copyright" || fail "the copyright file is not machine-readable"
# The game under Expat (MIT), the glyph data under the fonts' licences.
copyright="$x/usr/share/doc/qelvaro/copyright"
for want in $'Files: *\nCopyright: 2026 Qelvaro developers\nLicense: Expat' 'License: OFL-1.1 and Apache-2.0' \
            'Liberation Sans' 'Droid Sans Fallback' 'GCC-exception-3.1'; do
  grep -qzF -- "$want" "$copyright" || fail "the copyright file lacks '$want'"
done
grep -q '<project_license>MIT</project_license>' "$x/usr/share/metainfo/org.qelvaro.qelvaro.metainfo.xml" ||
  fail "the AppStream metadata names no project_license MIT"

# lintian leaves a cache file in TMPDIR: give it the test's own folder.
TMPDIR="$work" lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log" >&2; fail "lintian"; }

# The unpacked game, run from its place in the package, shows the main menu.
QELVARO_EXE="$x/usr/games/qelvaro"
start_game
close_and_expect_zero "unpacked game"
grep -E '^[EW]: ' "$work/lintian.log" || true
echo "ok: $(basename "$deb"), $(field Installed-Size) KiB installed"
