# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# Shared by the Windows game's checks under Wine (sourced; not a test
# itself), on top of tests/window/game_lib.bash: the same screen reading and
# pointer moves as the Linux window tests, the game started by Wine, keys
# sent as real key presses (Wine takes no synthetic events) and the frames
# and boxes of the native headless build to hold the window to.
#
# Arguments: QELVARO_EXE (the .exe) REFERENCE_DIR (what the release build's
# reference_frames wrote: menu_idle.rgba, manifest.json). Environment:
# X11_PROBE, and WINEPREFIX / WINEDEBUG as the caller set them.
source "$(dirname "${BASH_SOURCE[0]}")/../window/game_lib.bash"
REFERENCE_DIR="${2:?usage: $(basename "$0") QELVARO_EXE REFERENCE_DIR}"
need_tools wine convert compare perl
[ -f "$REFERENCE_DIR/manifest.json" ] || fail "no manifest.json in $REFERENCE_DIR"

start_wine_game() { start_game wine; }

# Keys go to the window with the focus, as a keyboard's do.
focus() { xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"; }
key() { focus; xdotool key "$1"; }
hold_key() { focus; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# manifest_numbers KEY: the numbers of manifest.json's entry KEY, in order
# (a box's x y w h, a colour's r g b).
manifest_numbers() {
  grep -o "\"$1\": [[{][^]}]*[]}]" "$REFERENCE_DIR/manifest.json" | head -1 | grep -o '[0-9]\+' | tr '\n' ' '
}
manifest_colour() {
  local r g b
  read -r r g b <<<"$(manifest_numbers "$1")"
  printf '%02X%02X%02X' "$r" "$g" "$b"
}

# box_digest X Y W H: a digest of that box of the last snapshot.
box_digest() {
  convert "$work/frame.ppm" -crop "${3}x${4}+${1}+${2}" +repage ppm:- | md5sum | cut -d' ' -f1
}
# colour_count RRGGBB: how many pixels of the last snapshot have the colour.
colour_count() {
  perl -e 'open(my $f, "<:raw", $ARGV[0]) or die; local $/; my $d = <$f>; $d = substr($d, 15);
           my $c = pack("H6", $ARGV[1]); my $n = 0;
           for (my $i = 0; $i < length $d; $i += 3) { $n++ if substr($d, $i, 3) eq $c } print $n' \
    "$work/frame.ppm" "$1"
}

# box_count X Y W H RRGGBB: how many pixels of that box of the last
# snapshot have the colour.
box_count() {
  perl -e 'my ($file, $x0, $y0, $w, $h, $hex) = @ARGV; open(my $f, "<:raw", $file) or die; local $/; my $d = <$f>;
           my $c = pack("H6", $hex); my $n = 0;
           for my $y ($y0 .. $y0 + $h - 1) { for my $x ($x0 .. $x0 + $w - 1) {
             $n++ if substr($d, 15 + ($y * 800 + $x) * 3, 3) eq $c } } print $n' \
    "$work/frame.ppm" "$@"
}

# same_as_reference NAME: the window's 800 x 600 picture is the reference
# frame NAME.rgba, pixel for pixel; leaves the count that differ in $differ.
differ=""
same_as_reference() {
  convert -size 800x600 -depth 8 "rgba:$REFERENCE_DIR/$1.rgba" -alpha off "$work/want.ppm"
  snap
  differ="$(compare -metric AE "$work/want.ppm" "$work/frame.ppm" null: 2>&1 || true)"
  [ "$differ" = 0 ]
}
