#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
# png_to_ico.pl OUT.ico IN.png...: packs PNG images into one icon file, each
# stored as it is (Windows reads PNG icon images since Vista). The sizes come
# from each PNG's header; an image 256 pixels wide is written as 0, the way
# the icon directory says 256.
use strict;
use warnings;

my ($out, @pngs) = @ARGV;
die "usage: png_to_ico.pl OUT.ico IN.png...\n" unless defined $out && @pngs;
my @images;
for my $png (@pngs) {
    open(my $in, '<:raw', $png) or die "$png: $!\n";
    local $/;
    my $data = <$in>;
    close $in;
    die "$png: not a PNG file\n" unless substr($data, 0, 8) eq "\x89PNG\r\n\x1a\n" && substr($data, 12, 4) eq 'IHDR';
    my ($w, $h) = unpack('NN', substr($data, 16, 8));
    die "$png: $w x $h is larger than an icon holds\n" if $w > 256 || $h > 256;
    push @images, [$w, $h, $data];
}
open(my $ico, '>:raw', $out) or die "$out: $!\n";
print $ico pack('vvv', 0, 1, scalar @images);
my $offset = 6 + 16 * @images;
for my $img (@images) {
    my ($w, $h, $data) = @$img;
    print $ico pack('CCCCvvVV', $w % 256, $h % 256, 0, 0, 1, 32, length $data, $offset);
    $offset += length $data;
}
print $ico $_->[2] for @images;
close $ico or die "$out: $!\n";
