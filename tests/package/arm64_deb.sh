#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# The arm64 Debian package (run by scripts/stage_aarch64.bash):
#
#   arm64_deb.sh ARM64_DEB AMD64_DEB ARM64_ROOT REFERENCE_DIR
#
# The package is Architecture arm64, its program an aarch64 ELF with no
# run path (into the build machine's root); it holds
# the same files as the amd64 package AMD64_DEB; its Depends are those of
# the program's libraries (libc6, SDL2) and no font (it draws from its
# glyph table); lintian reports no error or warning. Its program, unpacked
# and run under qemu-aarch64-static with the libraries of ARM64_ROOT (the
# root of its Depends, scripts/arm64_root.bash), prints its version and
# licence; on the X server of DISPLAY its main menu is the native headless
# frame REFERENCE_DIR/menu_idle.rgba pixel for pixel, a click on 开始游戏
# starts level 1 and a close request ends it with status 0. Environment:
# X11_PROBE. Prints one line per check passed; exits 1 at the first failure.
deb="${1:?usage: arm64_deb.sh ARM64_DEB AMD64_DEB ARM64_ROOT REFERENCE_DIR}"
amd64_deb="${2:?usage: arm64_deb.sh ARM64_DEB AMD64_DEB ARM64_ROOT REFERENCE_DIR}"
arm64_root="${3:?usage: arm64_deb.sh ARM64_DEB AMD64_DEB ARM64_ROOT REFERENCE_DIR}"
reference="${4:?usage: arm64_deb.sh ARM64_DEB AMD64_DEB ARM64_ROOT REFERENCE_DIR}"
# game_lib.bash takes the program as its first argument: the unpacked one,
# whose window is titled qelvaro as the native game's.
unpacked="$(mktemp -d)"
dpkg-deb -x "$deb" "$unpacked"
set -- "$unpacked/usr/games/qelvaro" ""
source "$(dirname "${BASH_SOURCE[0]}")/../window/game_lib.bash"
trap 'cleanup; rm -rf "$unpacked"' EXIT
need_tools dpkg-deb lintian qemu-aarch64-static readelf convert compare perl
qemu=(qemu-aarch64-static -L "$arm64_root" -E LD_LIBRARY_PATH=/lib/aarch64-linux-gnu:/usr/lib/aarch64-linux-gnu)

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Architecture)" = arm64 ] || fail "Architecture: $(field Architecture)"
machine="$(readelf -h "$QELVARO_EXE" | sed -n 's/^ *Machine: *//p')"
[ "$machine" = AArch64 ] || fail "the program is built for $machine"
runpath="$(readelf -d "$QELVARO_EXE" | grep -E 'RPATH|RUNPATH' || true)"
[ -z "$runpath" ] || fail "the program carries a library path of the build machine: $runpath"
echo "ok: Architecture arm64, an AArch64 program with no run path"

names() { dpkg-deb -c "$1" | awk '{ print $1, $2, $6 }' | LC_ALL=C sort -k3,3; }
[ "$(names "$deb")" = "$(names "$amd64_deb")" ] ||
  fail "the arm64 and amd64 packages hold other files: $(diff <(names "$amd64_deb") <(names "$deb"))"
echo "ok: the same files, owners and modes as the amd64 package"

depends="$(field Depends)"
for want in 'libc6 (>= 2.' 'libsdl2-2.0-0 (>= 2.'; do
  [[ "$depends" == *"$want"* ]] || fail "Depends lacks '$want': $depends"
done
if grep -Eq -- 'fonts-|-dev\b|libstdc\+\+|libfreetype|libfontconfig' <<<"$depends"; then fail "Depends: $depends"; fi
echo "ok: Depends: $depends"

TMPDIR="$work" lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian"; }
echo "ok: lintian reports no error or warning"

out="$("${qemu[@]}" "$QELVARO_EXE" --version)" || fail "--version under qemu failed"
[ "$(head -1 <<<"$out")" = "qelvaro $(field Version)" ] || fail "--version printed: $out"
grep -q 'MIT licence' <<<"$out" || fail "--version names no licence: $out"
echo "ok: --version under qemu: $(head -1 <<<"$out")"

# Under qemu the game starts and draws more slowly than natively.
WINDOW_WAIT_MS=60000
POLLS=200
start_game "${qemu[@]}"
convert -size 800x600 -depth 8 "rgba:$reference/menu_idle.rgba" -alpha off "$work/want.ppm"
differ=""
for _ in $(seq 1 50); do
  snap
  differ="$(compare -metric AE "$work/want.ppm" "$work/frame.ppm" null: 2>&1 || true)"
  [ "$differ" = 0 ] && break
  sleep 0.2
done
[ "$differ" = 0 ] || fail "main menu: $differ pixels differ from the native headless frame"
echo "ok: the main menu under qemu is the native frame pixel for pixel"

# A level fills most of the window with the field's colour.
colour_count() {
  perl -e 'open(my $f, "<:raw", $ARGV[0]) or die; local $/; my $d = <$f>; $d = substr($d, 15);
           my $c = pack("H6", $ARGV[1]); my $n = 0;
           for (my $i = 0; $i < length $d; $i += 3) { $n++ if substr($d, $i, 3) eq $c } print $n' \
    "$work/frame.ppm" "$1"
}
press 400 235
shown=0
for _ in $(seq 1 "$POLLS"); do
  snap
  shown="$(colour_count "$FIELD")"
  [ "$shown" -gt $((800 * 600 / 4)) ] && break
  sleep "$POLL_PAUSE"
done
[ "$shown" -gt $((800 * 600 / 4)) ] || fail "a click on 开始游戏 does not start the level"
echo "ok: a click on 开始游戏 starts level 1"

probe close "$TITLE" || fail "close request not sent"
await_exit 10000 "under qemu" "the close request"
[ "$exit_status" -eq 0 ] || fail "exit status $exit_status after the close request"
echo "ok: a close request ends it with status 0"
