// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// A pixel buffer and the primitives drawn on it, free of any global state so
// tests and benchmarks can draw on buffers of their own. The kit functions in
// graphics.h draw through these on the one window surface.
//
// Every primitive clips through ClipRect: any int coordinate or size is safe
// (no overflow at INT_MIN / INT_MAX), and nothing is written outside
// [0, width) x [0, height), nor outside the canvas's clip rectangle.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// One row of pixels: row y, columns x0..x1 (inclusive). A primitive's
// spans handed to a SpanSink, a recorded shape's spans (graphics.cpp, there
// relative to the place the shape is drawn at) and a text box's ink
// (text.cpp, relative to the box) all take this form.
struct Span {
    int32_t y;
    int32_t x0;
    int32_t x1;
};

// Takes the spans a primitive would fill, instead of the pixels (already
// clipped). graphics.cpp collects a shape's spans this way to draw the same
// shape again at other places.
class SpanSink {
public:
    virtual void Add(const Span& span) = 0;

protected:
    ~SpanSink() = default;
};

struct Canvas {
    uint32_t* pixels;  // 0x00RRGGBB
    int width;
    int height;
    int pitch;  // words per row
    // Inclusive clip rectangle, further cut to the canvas. A primitive drawn
    // with a clip writes exactly the pixels of its unclipped drawing that lie
    // inside it, so a picture drawn piece by piece equals the picture drawn
    // whole.
    int clipLeft = 0;
    int clipTop = 0;
    int clipRight = INT_MAX;
    int clipBottom = INT_MAX;
    // When set, the one-colour primitives hand their spans here and write
    // no pixel (pixels may be null); CanvasTextBox then draws nothing.
    SpanSink* sink = nullptr;
};

// Intersects the inclusive rectangle [x0, x1] x [y0, y1] (corners in either
// order, computed in 64 bits) with the canvas and its clip rectangle. Returns
// false when nothing is left; otherwise stores the clipped inclusive bounds.
// Inline: every span of every primitive passes through it.
inline bool ClipRect(const Canvas& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                     int* outX0, int* outY0, int* outX1, int* outY1) {
    if (x0 > x1) {
        const int64_t t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1) {
        const int64_t t = y0;
        y0 = y1;
        y1 = t;
    }
    const int64_t left = c.clipLeft > 0 ? c.clipLeft : 0;
    const int64_t top = c.clipTop > 0 ? c.clipTop : 0;
    const int64_t right = c.clipRight < c.width ? c.clipRight : int64_t{c.width} - 1;
    const int64_t bottom = c.clipBottom < c.height ? c.clipBottom : int64_t{c.height} - 1;
    if (left > right || top > bottom) return false;  // an empty canvas or clip
    if (x1 < left || y1 < top || x0 > right || y0 > bottom) return false;
    *outX0 = static_cast<int>(x0 > left ? x0 : left);
    *outY0 = static_cast<int>(y0 > top ? y0 : top);
    *outX1 = static_cast<int>(x1 < right ? x1 : right);
    *outY1 = static_cast<int>(y1 < bottom ? y1 : bottom);
    return true;
}

// Converts a COLORREF (0x00BBGGRR) to a surface word (0x00RRGGBB).
inline uint32_t PixelFromColor(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
inline uint32_t ColorFromPixel(uint32_t pixel) { return PixelFromColor(pixel); }

// Shapes, as sets of pixels (x, y); a pixel's centre is the point (x, y).
// Pens (thickness) below 1 draw as 1, above 65536 as 65536.
//
// Disc of radius R: the pixels with dx^2 + dy^2 <= R^2 + R, i.e. centre
// closer than R + 1/2 to the centre point: 2R + 1 pixels across, one pixel
// for R = 0, empty for R < 0. It is symmetric in both axes and diagonals.

void CanvasFill(const Canvas& c, uint32_t pixel);
// Every pixel from left to right and top to bottom, both edges included;
// corners in either order.
void CanvasFillRect(const Canvas& c, int left, int top, int right, int bottom, uint32_t pixel);
// The disc of radius r (nothing for r < 0).
void CanvasFillCircle(const Canvas& c, int cx, int cy, int r, uint32_t pixel);
// Outline of the circle of radius r with a pen `thickness` pixels wide: the
// disc of radius R = r + (thickness - 1) / 2 minus the disc of radius
// R - thickness. Along the axes it covers distances r - thickness / 2 ..
// r + (thickness - 1) / 2 from the centre: exactly r for thickness 1 (a
// 1-pixel circle), r - 1 and r for thickness 2, so the outline never
// reaches past the disc of radius r for pens 1 and 2. Radius 0 draws the
// pen's dot, the disc of radius (thickness - 1) / 2 (one pixel for pens 1
// and 2); r < 0 draws nothing.
void CanvasRing(const Canvas& c, int cx, int cy, int r, int thickness, uint32_t pixel);
// Closed polygon of count points (xy = x0, y0, x1, y1, ...; the last point
// joins the first): every pixel whose centre lies on an edge, plus every
// pixel inside by the even-odd rule. The diamond (cx, cy - h), (cx + h, cy),
// (cx, cy + h), (cx - h, cy) covers exactly |dx| + |dy| <= h. Nothing when
// xy is null or count < 3.
void CanvasFillPolygon(const Canvas& c, const int* xy, int count, uint32_t pixel);
// Thickness 1: both ends and, on a line whose x extent is at least its y
// extent, one pixel per column at the row nearest the exact line (halves
// rounded to the smaller row); the same with x and y swapped otherwise.
// Thickness t > 1: a pen of diameter t with round caps: every pixel whose
// point lies closer than t / 2 to the segment, taking the pixel's point at
// its centre (x, y) for odd t and at (x + 1/2, y + 1/2) for even t, so a
// horizontal or vertical line is exactly t pixels wide (rows y - 1 and y
// for t = 2) and a zero-length line is a dot of the pen's size. The pixel
// set does not depend on which end comes first.
void CanvasLine(const Canvas& c, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel);
// Rounded rectangle: the pixels whose centres (x + 1/2, y + 1/2) lie inside
// the area [left, right + 1] x [top, bottom + 1] (corners in either order)
// with each corner cut along a quarter of an ellipse ellipseWidth x
// ellipseHeight touching the two sides. Ellipse sizes are clamped to 0 ..
// the rectangle's width and height; a size of 0 leaves square corners.
void CanvasFillRoundRect(const Canvas& c, int left, int top, int right, int bottom,
                         int ellipseWidth, int ellipseHeight, uint32_t fill);
// Outline of the same rounded rectangle with a pen `thickness` wide, on
// the rectangle's edge: the rounded rectangle grown by g = (thickness - 1)
// / 2 on every side (ellipse grown by 2g) minus that one shrunk by
// `thickness` on every side (ellipse shrunk by 2 * thickness). For pens 1
// and 2 it covers the outermost pixels of the fill and nothing outside it.
void CanvasRoundRectOutline(const Canvas& c, int left, int top, int right, int bottom,
                            int ellipseWidth, int ellipseHeight, int thickness, uint32_t pixel);

// A laid-out text box (text.cpp makes them): width x height pixels, the ink
// as spans sorted by row, the spans of row r being spans[rowStart[r],
// rowStart[r + 1]), every span inside the box.
struct TextBox {
    int width;
    int height;
    const Span* spans;
    const uint32_t* rowStart;  // height + 1 entries
};
// The box at (x, y): background everywhere, ink on the spans.
void CanvasTextBox(const Canvas& c, int x, int y, const TextBox& box, uint32_t background, uint32_t ink);

// Fills a shape's spans [begin, end) (sorted by y) moved by (dx, dy). minX
// and maxX are the least x0 and the greatest x1 of the spans: when the moved
// shape lies inside the clip, its spans are filled without clipping each.
void CanvasFillSpans(const Canvas& c, int dx, int dy, const Span* begin, const Span* end, int32_t minX, int32_t maxX,
                     uint32_t pixel);
