#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The release: installs what it needs (scripts/deps.sh), builds every
# download of the last commit and writes them to build/dist:
#   qelvaro_<version>_amd64.deb, qelvaro_<version>_arm64.deb
#                          the Debian packages (scripts/make_deb.sh), the
#                          arm64 one cross-built against a root of Debian's
#                          arm64 packages (scripts/arm64_root.bash)
#   qelvaro-<version>-win64.zip, qelvaro-<version>-win64-setup.exe
#                          the Windows version (scripts/windows_build.bash)
#   qelvaro-<version>-web.zip
#                          the browser version's site (scripts/web_build.bash),
#                          index.html at its root, every URL relative
#   qelvaro-<version>.tar.gz
#                          the source, git archive of the commit
#   SHA256SUMS             what `sha256sum -c SHA256SUMS` checks them with
# and lists them with their sizes. Every build folder is its own
# (build/release-*) or that of the script it shares its steps with.
#
# The same commit gives the same bytes wherever the clone lies, whenever and
# with whatever TZ, locale and umask it runs: every time stamp is the
# commit's (SOURCE_DATE_EPOCH), the compilers write source paths relative to
# the clone (-ffile-prefix-map), archives list their files in one order.
#
#   bash scripts/release.sh --verify
# then builds it all a second time in a temporary clone at another path,
# with another TZ, locale and umask, compares the two build/dist file by
# file, shows diffoscope's report of any file that differs and fails if one
# does. It needs a clean tree (it checks the commit, not what is uncommitted).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
verify=0
case "${1:-}" in
  "") ;;
  --verify) verify=1 ;;
  *) echo "usage: bash scripts/release.sh [--verify]" >&2; exit 2 ;;
esac

source "$root/scripts/deps.sh"
packages=("${QELVARO_GAME_PACKAGES[@]}" "${QELVARO_PACKAGE_PACKAGES[@]}" "${QELVARO_WINDOWS_PACKAGES[@]}"
          "${QELVARO_WEB_PACKAGES[@]}" "${QELVARO_CROSS_PACKAGES[@]}" "${QELVARO_RELEASE_PACKAGES[@]}")
if [ "$verify" = 1 ]; then packages+=("${QELVARO_VERIFY_PACKAGES[@]}"); fi
qelvaro_install_deps "${packages[@]}"
source "$root/scripts/package_build.bash"
source "$root/scripts/arm64_root.bash"
source "$root/scripts/windows_build.bash"
source "$root/scripts/web_build.bash"

if [ "$verify" = 1 ] && [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "release.sh --verify builds the last commit twice: commit or stash the changes first" >&2
  exit 1
fi

# The same bytes whatever the caller's settings: files made here are
# readable by all, sorting is by bytes, the archives' times are the commit's.
umask 022
export LC_ALL=C.UTF-8
SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
export SOURCE_DATE_EPOCH
start_s=$SECONDS
dist="$root/build/dist"
prefix_map="-ffile-prefix-map=$root/="

# The glyph table every build draws its text from, baked once by a desktop
# build's bake_glyphs (FreeType and the fonts of QELVARO_GAME_PACKAGES).
echo "== release: bake_glyphs in build/release-glyphs =="
glyph_dir="$root/build/release-glyphs"
cmake -S "$root" -B "$glyph_dir" -DCMAKE_BUILD_TYPE=Release -DQELVARO_TESTS=OFF -DQELVARO_BENCH=OFF \
      -DQELVARO_GLYPH_TABLE= >/dev/null
cmake --build "$glyph_dir" --target bake_glyphs -j"$(nproc)"
bake="$glyph_dir/bake_glyphs"
"$bake" "$glyph_dir/glyph_table.new"
# Replaced only when its bytes change, so that a second release rebuilds nothing.
if cmp -s "$glyph_dir/glyph_table.new" "$glyph_dir/glyph_table.inc"; then
  rm "$glyph_dir/glyph_table.new"
else
  mv "$glyph_dir/glyph_table.new" "$glyph_dir/glyph_table.inc"
fi
glyphs="$glyph_dir/glyph_table.inc"
version="$(sed -n 's/^#define QELVARO_VERSION "\(.*\)"$/\1/p' "$glyph_dir/generated/app/version.h")"
[ -n "$version" ] || { echo "release.sh: no version in $glyph_dir" >&2; exit 1; }

rm -rf "$dist"
mkdir -p "$dist"

echo "== release: the amd64 package ($((SECONDS - start_s)) s so far) =="
qelvaro_build_package_game "$root" "$root/build/release-amd64" -DQELVARO_GLYPH_TABLE="$glyphs"
bash "$root/scripts/make_deb.sh" "$root/build/release-amd64" "$dist" >/dev/null

echo "== release: the arm64 package ($((SECONDS - start_s)) s so far) =="
qelvaro_arm64_root "$root/build/arm64"
DEB_HOST_ARCH=arm64 qelvaro_build_package_game "$root" "$root/build/release-arm64" \
  --toolchain "$root/cmake/aarch64-linux-gnu.cmake" -DQELVARO_ARM64_ROOT="$root/build/arm64/root" \
  -DQELVARO_GLYPH_TABLE="$glyphs"
bash "$root/scripts/make_deb.sh" "$root/build/release-arm64" "$dist" >/dev/null
# lintian ends with 1 on an error; its warnings and notes are shown.
TMPDIR="$root/build" lintian "$dist/qelvaro_${version}_amd64.deb" "$dist/qelvaro_${version}_arm64.deb" ||
  { echo "lintian found errors in the packages" >&2; exit 1; }

echo "== release: the Windows version ($((SECONDS - start_s)) s so far) =="
qelvaro_build_windows "$root" "$root/build/windows-build" "$bake" -DCMAKE_CXX_FLAGS="$prefix_map"
rm -rf "$root/build/release-windows"
qelvaro_pack_windows "$root" "$root/build/windows-build" "$root/build/release-windows" >/dev/null
mv "$root/build/release-windows/qelvaro-$version-win64.zip" \
   "$root/build/release-windows/qelvaro-$version-win64-setup.exe" "$dist/"

echo "== release: the browser version ($((SECONDS - start_s)) s so far) =="
qelvaro_build_web "$root" "$bake" -DCMAKE_CXX_FLAGS="$prefix_map"
site="$root/build/web/site"
# Any static host serves the site, from a sub-path too: no URL in its pages,
# scripts or manifests may start at the host's root or name another host.
absolute="$(cd "$site" && grep -EHno '(src|href|action|scope|start_url|id)"? *[=:] *["'\''](/|[a-z]+:)[^"'\'']*' \
              $(find . -type f \( -name '*.html' -o -name '*.webmanifest' -o -name '*.json' \)) || true)"
[ -z "$absolute" ] || { echo "release.sh: the site names absolute URLs:" >&2; echo "$absolute" >&2; exit 1; }
[ -f "$site/index.html" ] || { echo "release.sh: the site has no index.html" >&2; exit 1; }
# Its files in byte order, each with the commit's time and no owner, so the
# same site gives the same zip.
(cd "$site" && find . -type f -printf '%P\n' | LC_ALL=C sort >"$root/build/web-files"
 xargs -d '\n' chmod 644 <"$root/build/web-files"
 xargs -d '\n' touch -d "@$SOURCE_DATE_EPOCH" <"$root/build/web-files"
 rm -f "$dist/qelvaro-$version-web.zip"
 TZ=UTC zip -q -X -9 "$dist/qelvaro-$version-web.zip" -@ <"$root/build/web-files")
rm -f "$root/build/web-files"

echo "== release: the source ($((SECONDS - start_s)) s so far) =="
git -C "$root" archive --format=tar --prefix="qelvaro-$version/" HEAD | gzip -9n >"$dist/qelvaro-$version.tar.gz"

files=("qelvaro_${version}_amd64.deb" "qelvaro_${version}_arm64.deb" "qelvaro-$version-win64.zip"
       "qelvaro-$version-win64-setup.exe" "qelvaro-$version-web.zip" "qelvaro-$version.tar.gz")
(cd "$dist" && sha256sum "${files[@]}" >SHA256SUMS && sha256sum -c --quiet SHA256SUMS)
echo "== release: build/dist, in $((SECONDS - start_s)) s =="
(cd "$dist" && for f in "${files[@]}" SHA256SUMS; do printf '%10d  %s\n' "$(stat -c %s "$f")" "$f"; done)

[ "$verify" = 1 ] || exit 0

# The second build: a clone of the commit at another path, another TZ,
# locale and umask (and, as it runs later, another minute). The arm64
# packages already downloaded are lent to it.
echo "== release --verify: a second build in a temporary clone =="
other="$(mktemp -d /tmp/qelvaro-verify.XXXXXX)"
trap 'rm -rf "$other"' EXIT
clone="$other/another/path/qelvaro"
git clone -q --no-local "$root" "$clone"
git -C "$clone" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
mkdir -p "$clone/build/arm64/apt"
cp -a "$root/build/arm64/apt/archives" "$clone/build/arm64/apt/"
(umask 077; cd "$other" && env -u LC_ALL TZ=Pacific/Kiritimati LANG=C bash "$clone/scripts/release.sh")
echo "== release --verify: comparing build/dist with the clone's =="
differ=0
if [ "$(cd "$dist" && ls)" != "$(cd "$clone/build/dist" && ls)" ]; then
  echo "the two builds wrote other files:"; diff <(cd "$dist" && ls) <(cd "$clone/build/dist" && ls) || true
  differ=1
fi
for f in "${files[@]}" SHA256SUMS; do
  if cmp -s "$dist/$f" "$clone/build/dist/$f"; then
    echo "same: $f"
  else
    echo "DIFFERS: $f"
    differ=1
    diffoscope --text - "$dist/$f" "$clone/build/dist/$f" | head -n 200 || true
  fi
done
[ "$differ" = 0 ] || { echo "release.sh --verify: the two builds differ" >&2; exit 1; }
echo "release.sh --verify: the two builds are byte for byte the same, all $((${#files[@]} + 1)) files"
