// A pixel buffer and the primitives drawn on it, free of any global state so
// tests and benchmarks can draw on buffers of their own. The kit functions in
// graphics.h draw through these on the one window surface.
//
// Every primitive clips through ClipRect: any int coordinate or size is safe
// (no overflow at INT_MIN / INT_MAX), and nothing is written outside
// [0, width) x [0, height).
#pragma once

#include <cstdint>

struct Canvas {
    uint32_t* pixels;  // 0x00RRGGBB
    int width;
    int height;
    int pitch;  // words per row
};

// Intersects the inclusive rectangle [x0, x1] x [y0, y1] (corners in either
// order, computed in 64 bits) with the canvas. Returns false when nothing is
// left; otherwise stores the clipped inclusive bounds.
bool ClipRect(const Canvas& c, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
              int* outX0, int* outY0, int* outX1, int* outY1);

// Converts a COLORREF (0x00BBGGRR) to a surface word (0x00RRGGBB).
inline uint32_t PixelFromColor(uint32_t colorref) {
    return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
}
inline uint32_t ColorFromPixel(uint32_t pixel) { return PixelFromColor(pixel); }

void CanvasFill(const Canvas& c, uint32_t pixel);
void CanvasFillRect(const Canvas& c, int left, int top, int right, int bottom, uint32_t pixel);
void CanvasFillCircle(const Canvas& c, int cx, int cy, int r, uint32_t pixel);
void CanvasRing(const Canvas& c, int cx, int cy, int r, int thickness, uint32_t pixel);
void CanvasFillPolygon(const Canvas& c, const int* xy, int count, uint32_t pixel);
void CanvasLine(const Canvas& c, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel);
void CanvasFillRoundRect(const Canvas& c, int left, int top, int right, int bottom,
                         int ellipseWidth, int ellipseHeight, uint32_t fill);
void CanvasRoundRectOutline(const Canvas& c, int left, int top, int right, int bottom,
                            int ellipseWidth, int ellipseHeight, int thickness, uint32_t pixel);
