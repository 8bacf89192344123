#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# scripts/make_deb.sh BUILD_DIR OUT_DIR: packs the game already built in
# BUILD_DIR into OUT_DIR/qelvaro_<version>_<arch>.deb and prints its path.
# Called by scripts/package.sh (on its Release build) and by the package test
# (on the test build's game). Builds nothing; needs dpkg-dev for
# dpkg-shlibdeps. dpkg-deb --root-owner-group makes every file root's without
# fakeroot.
#
# The tree is the CMake install of the components "data" and "games" (the
# program in /usr/games) under /usr, the program stripped, plus what Debian
# asks of a package: DEBIAN/control, DEBIAN/md5sums and the compressed
# changelog.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:?usage: make_deb.sh BUILD_DIR OUT_DIR}"
out_dir="${2:?usage: make_deb.sh BUILD_DIR OUT_DIR}"
umask 022

# The version is the one the program prints (CMake's project version).
version="$(sed -n 's/^#define QELVARO_VERSION "\(.*\)"$/\1/p' "$build_dir/generated/app/version.h")"
[ -n "$version" ] || { echo "make_deb.sh: no version in $build_dir; is it configured?" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
maintainer="${QELVARO_MAINTAINER:-Qelvaro developers <qelvaro@example.org>}"

# dpkg-shlibdeps wants the tree where a source package keeps it,
# debian/<package> (with its DEBIAN folder) next to debian/control.
src="$(mktemp -d)"
trap 'rm -rf "$src"' EXIT
stage="$src/debian/qelvaro"
mkdir -p "$stage/DEBIAN"
for component in data games; do
  DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr --component "$component" >/dev/null
done
# Stripped as Debian's own packages are (dh_strip's options).
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/games/qelvaro"
gzip -9n -c "$root/docs/changelog" >"$stage/usr/share/doc/qelvaro/changelog.gz"

# Depends: the shared libraries' packages, and the fonts the text lookup
# asks fontconfig for (platform/glyphs_freetype.cpp): a stand-in for Arial
# (Liberation Sans, or Arimo from fonts-croscore), and a face for the
# Simplified Chinese texts.
printf 'Source: qelvaro\n\nPackage: qelvaro\nArchitecture: any\n' >"$src/debian/control"
shlibs="$(cd "$src" && dpkg-shlibdeps -O -edebian/qelvaro/usr/games/qelvaro | sed -n 's/^shlibs:Depends=//p')"
fonts="fonts-liberation2 | fonts-liberation | fonts-croscore, fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk"

cat >"$stage/DEBIAN/control" <<CONTROL
Package: qelvaro
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)
Depends: $shlibs, $fonts
Section: games
Priority: optional
Description: top-down drone search and rescue arcade game
 Fly the search drone over three levels with the arrow keys and send search
 waves with Space to reveal hidden casualties, then fly the cargo drone to
 rescue them. Obstacles knock the drones back and cost durability.
 .
 The menus are driven by the mouse; the texts are in Simplified Chinese.
CONTROL
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"

mkdir -p "$out_dir"
deb="$out_dir/qelvaro_${version}_${arch}.deb"
dpkg-deb --build --root-owner-group "$stage" "$deb" >/dev/null
echo "$deb"
