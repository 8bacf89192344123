// The one window surface, the drawing state the kit keeps between calls, and
// the kit's drawing functions on top of canvas.h. The window, batch
// presentation and text live in window.cpp and text.cpp.
#include <cstddef>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"

namespace {

uint32_t g_surface[kSurfaceWidth * kSurfaceHeight];
const Canvas g_canvas{g_surface, kSurfaceWidth, kSurfaceHeight, kSurfaceWidth};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

DrawState g_state{kWhite, kWhite, kWhite, kBlack, 0, 1};

uint32_t LinePixel() { return PixelFromColor(g_state.lineColor); }
uint32_t FillPixel() { return PixelFromColor(g_state.fillColor); }

}  // namespace

const Canvas& SurfaceCanvas() { return g_canvas; }
DrawState& CurrentDrawState() { return g_state; }
void ResetDrawState() { g_state = DrawState{kWhite, kWhite, kWhite, kBlack, 0, 1}; }

void setcolor(COLORREF c) {
    g_state.lineColor = c;
    g_state.textColor = c;
}
void setlinecolor(COLORREF c) { g_state.lineColor = c; }
void setfillcolor(COLORREF c) { g_state.fillColor = c; }
void settextcolor(COLORREF c) { g_state.textColor = c; }
void setlinestyle(int style, int thickness, const uint32_t*, int) {
    g_state.lineStyle = style;
    g_state.lineThickness = thickness;
}

COLORREF getlinecolor() { return g_state.lineColor; }
COLORREF getfillcolor() { return g_state.fillColor; }
COLORREF gettextcolor() { return g_state.textColor; }
int getlinestyle() { return g_state.lineStyle; }
int getlinethickness() { return g_state.lineThickness; }

void cleardevice() { CanvasFill(g_canvas, PixelFromColor(g_state.bkColor)); }

void solidrectangle(int left, int top, int right, int bottom) {
    CanvasFillRect(g_canvas, left, top, right, bottom, FillPixel());
}

void fillroundrect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    CanvasFillRoundRect(g_canvas, left, top, right, bottom, ellipseWidth, ellipseHeight, FillPixel());
    CanvasRoundRectOutline(g_canvas, left, top, right, bottom, ellipseWidth, ellipseHeight,
                           g_state.lineThickness, LinePixel());
}

void circle(int x, int y, int radius) {
    CanvasRing(g_canvas, x, y, radius, g_state.lineThickness, LinePixel());
}

void solidcircle(int x, int y, int radius) { CanvasFillCircle(g_canvas, x, y, radius, FillPixel()); }

void solidpolygon(const POINT* points, int count) {
    if (points == nullptr || count < 3) return;
    // The canvas takes a flat x, y array; obstacles are 4-point diamonds.
    int small[2 * 16];
    std::vector<int> large;
    int* xy = small;
    if (count > 16) {
        large.resize(2 * static_cast<size_t>(count));
        xy = large.data();
    }
    for (int i = 0; i < count; ++i) {
        xy[2 * static_cast<size_t>(i)] = points[i].x;
        xy[2 * static_cast<size_t>(i) + 1] = points[i].y;
    }
    CanvasFillPolygon(g_canvas, xy, count, FillPixel());
}

void line(int x1, int y1, int x2, int y2) {
    CanvasLine(g_canvas, x1, y1, x2, y2, g_state.lineThickness, LinePixel());
}

COLORREF getpixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kSurfaceWidth || y >= kSurfaceHeight) return 0;
    return ColorFromPixel(g_surface[y * kSurfaceWidth + x]);
}

uint32_t* GetImageBuffer() { return g_surface; }
int getwidth() { return kSurfaceWidth; }
int getheight() { return kSurfaceHeight; }
