# SPDX-FileCopyrightText: 2026 Qelvaro developers
# SPDX-License-Identifier: MIT
"""Checks one icon drawn by docs/make_icon.sh for what the drawing must show,
whatever ImageMagick release drew it (their anti-aliasing differs by a few
hundred pixels from one patch level to the next): the field, both obstacles,
the drone's body and a rotor filled with their colours, and the casualty ring
and the search wave passing where they should.

Usage: convert ICON -depth 8 rgb:- | python3 icon_check.py SIZE
Prints one line per miss and exits 1 when there is any.
"""
import sys

# Points on the drawing's 64-pixel grid (docs/make_icon.sh), and the colour
# there. Filled areas are checked at one pixel; a stroke of width 2 is thin
# enough at 48 pixels to be blended with the field, so a ring counts as
# passing when a pixel next to its point is near the stroke colour.
FILLED = {
    'field': ((40, 60), (60, 150, 60)),
    'square obstacle': ((10, 48), (139, 90, 43)),
    'diamond obstacle': ((54, 11), (139, 90, 43)),
    'drone body': ((28, 28), (255, 200, 40)),
    'rotor': ((20, 20), (200, 200, 200)),
}
STROKES = {
    'casualty ring': ((52, 56), (220, 40, 40)),
    'casualty ring, left': ((46, 50), (220, 40, 40)),
    'search wave': ((28, 50), (80, 180, 255)),
    'search wave, left': ((6, 28), (80, 180, 255)),
}
FILL_TOLERANCE = 8
STROKE_TOLERANCE = 60


def main():
    size = int(sys.argv[1])
    data = sys.stdin.buffer.read()
    if len(data) != size * size * 3:
        print(f'{len(data)} bytes of pixels, expected {size}x{size} RGB')
        return 1
    scale = size / 64

    def pixel(x, y):
        i = (y * size + x) * 3
        return tuple(data[i:i + 3])

    def distance(a, b):
        return max(abs(p - q) for p, q in zip(a, b))

    misses = []
    for name, ((gx, gy), want) in FILLED.items():
        got = pixel(int(gx * scale), int(gy * scale))
        if distance(got, want) > FILL_TOLERANCE:
            misses.append(f'{name}: {got} at grid ({gx},{gy}), expected {want}')
    for name, ((gx, gy), want) in STROKES.items():
        cx, cy = int(gx * scale), int(gy * scale)
        near = [pixel(x, y) for x in range(cx - 1, cx + 2) for y in range(cy - 1, cy + 2)
                if 0 <= x < size and 0 <= y < size]
        best = min(near, key=lambda p: distance(p, want))
        if distance(best, want) > STROKE_TOLERANCE:
            misses.append(f'{name}: nearest {best} around grid ({gx},{gy}), expected {want}')
    for m in misses:
        print(f'{size}x{size} icon: {m}')
    return 1 if misses else 0


if __name__ == '__main__':
    sys.exit(main())
