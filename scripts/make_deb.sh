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
# The architecture is the program's: a cross build (scripts/release.sh's
# arm64 one) is stripped with its own binutils and its Depends are computed
# in the arm64 root it was built against (scripts/arm64_root.bash).
case "$(readelf -h "$build_dir/qelvaro" | sed -n 's/^ *Machine: *//p')" in
  AArch64) arch=arm64 tools=aarch64-linux-gnu- ;;
  *) arch="$(dpkg --print-architecture)" tools="" ;;
esac
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build_dir/CMakeCache.txt"; }
target_root="$(cache_value QELVARO_ARM64_ROOT)"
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
"${tools}strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$stage/usr/games/qelvaro"
gzip -9n -c "$root/docs/changelog" >"$stage/usr/share/doc/qelvaro/changelog.gz"

# Depends: the shared libraries' packages, nothing more: the program draws
# its text from the glyph table compiled into it and needs no font.
printf 'Source: qelvaro\n\nPackage: qelvaro\nArchitecture: any\n' >"$src/debian/control"
shlibdeps=(dpkg-shlibdeps -O)
if [ -n "$target_root" ]; then
  # The libraries and the package database of the target's root.
  shlibdeps=(env DEB_HOST_ARCH="$arch" dpkg-shlibdeps -O --admindir="$target_root/var/lib/dpkg"
             -l"$target_root/lib/aarch64-linux-gnu" -l"$target_root/usr/lib/aarch64-linux-gnu")
fi
shlibs="$(cd "$src" && "${shlibdeps[@]}" -edebian/qelvaro/usr/games/qelvaro | sed -n 's/^shlibs:Depends=//p')"

cat >"$stage/DEBIAN/control" <<CONTROL
Package: qelvaro
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)
Depends: $shlibs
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
# A release (scripts/release.sh) gives every file the commit's time, so the
# same commit gives the same bytes.
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
fi
dpkg-deb --build --root-owner-group "$stage" "$deb" >/dev/null
echo "$deb"
