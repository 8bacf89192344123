# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
#
# The full-screen picture, for the real-window scripts that check it
# (sourced; not a test itself; needs common.bash and perl): where the
# picture of the 800 x 600 frame lies on a screen, which window pixel shows
# a frame pixel, and whether a window shows a frame there.

# fit_place SCREEN_W SCREEN_H: sets PL PT PW PH, the picture's left, top,
# width and height: the largest 4:3 box of the screen, centred.
PL=0 PT=0 PW=800 PH=600
fit_place() {
  read -r PL PT PW PH < <(awk -v w="$1" -v h="$2" 'BEGIN {
    if (w * 600 >= h * 800) { ph = h; pw = int(h * 800 / 600) } else { pw = w; ph = int(w * 600 / 800) }
    print int((w - pw) / 2), int((h - ph) / 2), pw, ph }')
}

# fat FX FY: the window pixel under the centre of frame pixel (FX, FY).
fat() {
  awk -v x="$1" -v y="$2" -v l="$PL" -v t="$PT" -v w="$PW" -v h="$PH" \
    'BEGIN { print l + int((2 * x + 1) * w / 1600), t + int((2 * y + 1) * h / 1200) }'
}

# fit_first FX FY: the first window pixel (column, row) whose centre lies in
# frame column FX and row FY: one device pixel inside their left and top
# edges. The pixel before it in each direction lies outside.
fit_first() {
  awk -v x="$1" -v y="$2" -v l="$PL" -v t="$PT" -v w="$PW" -v h="$PH" '
    function up(n, d) { return n <= 0 ? -int(-n / d) : int((n + d - 1) / d) }
    BEGIN { print l + up(2 * x * w - 800, 1600), t + up(2 * y * h - 600, 1200) }'
}

# fit_shows DUMP.ppm FRAME.ppm: whether the window dump shows the 800 x 600
# frame in the picture (each frame pixel at the window pixel under its
# centre) and black around it; leaves the count of frame pixels shown
# otherwise, and of margin rows not black, in $fit_differ.
fit_differ=""
fit_shows() {
  fit_differ="$(perl -e '
    my ($dump, $frame, $l, $t, $w, $h) = @ARGV;
    sub ppm { open(my $f, "<:raw", $_[0]) or die "$_[0]"; local $/; my $d = <$f>;
              $d =~ s/^P6\s+(\d+)\s+(\d+)\s+255\s//s or die "$_[0]: not a PPM"; return ($1, $2, $d) }
    my ($sw, $sh, $s) = ppm($dump); my ($fw, $fh, $f) = ppm($frame);
    my $bad = 0;
    for my $y (0 .. $fh - 1) {
      my $sy = $t + int((2 * $y + 1) * $h / (2 * $fh));
      for my $x (0 .. $fw - 1) {
        my $sx = $l + int((2 * $x + 1) * $w / (2 * $fw));
        $bad++ if substr($s, ($sy * $sw + $sx) * 3, 3) ne substr($f, ($y * $fw + $x) * 3, 3);
      }
    }
    my $margin = 0;
    for my $y (0 .. $sh - 1) {
      my $row = substr($s, $y * $sw * 3, $sw * 3);
      my $rest = ($y < $t || $y >= $t + $h) ? $row
               : substr($row, 0, $l * 3) . substr($row, ($l + $w) * 3);
      $margin++ if $rest =~ /[^\0]/;
    }
    print "$bad $margin";' "$1" "$2" "$PL" "$PT" "$PW" "$PH")"
  [ "$fit_differ" = "0 0" ]
}

# expect_fit NAME FRAME.ppm: polls (3 s) until the window NAME shows the
# frame as fit_shows checks.
expect_fit() {
  for _ in $(seq 1 15); do
    probe dump "$1" "$work/fit.ppm" || fail "cannot read the window"
    fit_shows "$work/fit.ppm" "$2" && return 0
    sleep 0.2
  done
  fail "$1: not the frame in a ${PW}x${PH} picture at $PL,$PT, black around it (pixels differing, margin rows lit: $fit_differ)"
}
