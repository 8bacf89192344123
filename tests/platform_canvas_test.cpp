// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The drawing primitives: pixel probes of what the game's pictures rely on,
// the kit's drawing state, clipping of any int argument, and a pixel-for-
// pixel comparison of every primitive with a plain per-pixel rasteriser
// written from the definitions in canvas.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

using i128 = __int128;

// ---------------------------------------------------------------------------
// Reference rasteriser: membership of one pixel, straight from the
// definitions, with no spans, no incremental steps and no square roots.

int64_t Pen(int t) { return std::min<int64_t>(std::max(t, 1), 65536); }

bool InDisc(i128 dx, i128 dy, i128 R) { return R >= 0 && dx * dx + dy * dy <= R * R + R; }

bool InRect(int64_t x, int64_t y, int l, int t, int r, int b) {
    return x >= std::min(l, r) && x <= std::max(l, r) && y >= std::min(t, b) && y <= std::max(t, b);
}

bool InRing(int64_t x, int64_t y, int cx, int cy, int r, int thickness) {
    if (r < 0) return false;
    const int64_t p = Pen(thickness);
    const int64_t R = r + (p - 1) / 2;
    return InDisc(x - cx, y - cy, R) && !InDisc(x - cx, y - cy, R - p);
}

bool InPolygon(int64_t x, int64_t y, const std::vector<int>& xy) {
    const size_t n = xy.size() / 2;
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const i128 ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * j], by = xy[2 * j + 1];
        // On the edge: collinear and within its bounding box.
        const i128 cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        if (cross == 0 && x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) &&
            y <= std::max(ay, by))
            return true;
        // Ray to the right: does the edge cross it?
        if ((ay > y) != (by > y)) {
            const i128 lhs = (x - ax) * (by - ay), rhs = (y - ay) * (bx - ax);
            if (by > ay ? lhs < rhs : lhs > rhs) inside = !inside;
        }
    }
    return inside;
}

bool InThinLine(int64_t x, int64_t y, int x1, int y1, int x2, int y2) {
    i128 dx = static_cast<i128>(x2) - x1, dy = static_cast<i128>(y2) - y1;
    if (dx == 0 && dy == 0) return x == x1 && y == y1;
    const bool steep = (dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx);
    // Major coordinate u, minor v; the exact minor value at u is num / den.
    const i128 u = steep ? y : x, v = steep ? x : y;
    const i128 ua = steep ? y1 : x1, va = steep ? x1 : y1, ub = steep ? y2 : x2;
    i128 den = steep ? dy : dx, dv = steep ? dx : dy;
    if (u < std::min(ua, ub) || u > std::max(ua, ub)) return false;
    i128 num = va * den + (u - ua) * dv;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // v is the nearest integer, halves going to the smaller one.
    return (2 * v - 1) * den < 2 * num && 2 * num <= (2 * v + 1) * den;
}

bool InThickLine(int64_t x, int64_t y, int x1, int y1, int x2, int y2, int thickness) {
    const i128 t = Pen(thickness), e = t % 2 == 0 ? 1 : 0;
    const i128 px = 2 * static_cast<i128>(x) + e, py = 2 * static_cast<i128>(y) + e;
    const i128 ax = 2 * static_cast<i128>(x1), ay = 2 * static_cast<i128>(y1);
    const i128 bx = 2 * static_cast<i128>(x2), by = 2 * static_cast<i128>(y2);
    const i128 dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    const i128 dot = (px - ax) * dx + (py - ay) * dy;
    auto near = [&](i128 qx, i128 qy) {
        const i128 ex = px - qx, ey = py - qy;
        return ex * ex + ey * ey < t * t;
    };
    if (len2 == 0 || dot < 0) return near(ax, ay);
    if (dot > len2) return near(bx, by);
    const i128 cross = dx * (py - ay) - dy * (px - ax);
    // t^2 len2 < 2^102: a cross product this large is far outside, and
    // squaring it would overflow.
    if (cross >= (i128(1) << 62) || cross <= -(i128(1) << 62)) return false;
    return cross * cross < t * t * len2;
}

bool InLine(int64_t x, int64_t y, int x1, int y1, int x2, int y2, int thickness) {
    return Pen(thickness) == 1 ? InThinLine(x, y, x1, y1, x2, y2)
                               : InThickLine(x, y, x1, y1, x2, y2, thickness);
}

// The rounded rectangle [l, r] x [t, b] (normalised), ellipse ew x eh.
bool InRoundRect(int64_t x, int64_t y, i128 l, i128 t, i128 r, i128 b, i128 ew, i128 eh) {
    if (l > r || t > b || x < l || x > r || y < t || y > b) return false;
    ew = std::max<i128>(0, std::min<i128>(ew, r - l + 1));
    eh = std::max<i128>(0, std::min<i128>(eh, b - t + 1));
    if (ew == 0 || eh == 0) return true;
    // Doubled coordinates: pixel centre and the centre of its corner's ellipse.
    const i128 px = 2 * static_cast<i128>(x) + 1, py = 2 * static_cast<i128>(y) + 1;
    // On one axis of [lo, hi] with ellipse size e: the centre of the corner
    // ellipse nearest p, false when p lies between the corners.
    auto corner = [](i128 p, i128 lo, i128 hi, i128 e, i128* c) {
        *c = p < 2 * lo + e ? 2 * lo + e : 2 * hi + 2 - e;
        return p < 2 * lo + e || p > 2 * hi + 2 - e;
    };
    i128 ex, ey;
    if (!corner(px, l, r, ew, &ex) || !corner(py, t, b, eh, &ey)) return true;
    const i128 dx = px - ex, dy = py - ey;
    return dx * dx * eh * eh + dy * dy * ew * ew <= ew * ew * eh * eh;
}

bool InFilledRoundRect(int64_t x, int64_t y, int l, int t, int r, int b, int ew, int eh) {
    return InRoundRect(x, y, std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b), ew, eh);
}

bool InRoundRectOutline(int64_t x, int64_t y, int l, int t, int r, int b, int ew, int eh, int thickness) {
    const i128 p = Pen(thickness), g = (p - 1) / 2;
    const i128 ol = std::min(l, r) - g, orr = std::max(l, r) + g, ot = std::min(t, b) - g,
               ob = std::max(t, b) + g;
    const i128 oew = std::min<i128>(std::max(ew, 0) + 2 * g, orr - ol + 1);
    const i128 oeh = std::min<i128>(std::max(eh, 0) + 2 * g, ob - ot + 1);
    return InRoundRect(x, y, ol, ot, orr, ob, oew, oeh) &&
           !InRoundRect(x, y, ol + p, ot + p, orr - p, ob - p, oew - 2 * p, oeh - 2 * p);
}

// ---------------------------------------------------------------------------
// Shapes as table rows: one primitive call with its arguments.

enum class Kind { Rect, Circle, Ring, Polygon, Line, RoundRect, RoundOutline };

struct Shape {
    Kind kind;
    int a[7];              // arguments in the primitive's order
    std::vector<int> xy;   // polygon points
};

std::string Describe(const Shape& s) {
    static const char* names[] = {"Rect", "Circle", "Ring", "Polygon", "Line", "RoundRect", "RoundOutline"};
    std::string out = names[static_cast<int>(s.kind)];
    out += "(";
    if (s.kind == Kind::Polygon) {
        for (int v : s.xy) out += std::to_string(v) + " ";
    } else {
        for (int v : s.a) out += std::to_string(v) + " ";
    }
    return out + ")";
}

void Draw(const Canvas& c, const Shape& s, uint32_t pixel) {
    const int* a = s.a;
    switch (s.kind) {
        case Kind::Rect: CanvasFillRect(c, a[0], a[1], a[2], a[3], pixel); break;
        case Kind::Circle: CanvasFillCircle(c, a[0], a[1], a[2], pixel); break;
        case Kind::Ring: CanvasRing(c, a[0], a[1], a[2], a[3], pixel); break;
        case Kind::Polygon:
            CanvasFillPolygon(c, s.xy.data(), static_cast<int>(s.xy.size() / 2), pixel);
            break;
        case Kind::Line: CanvasLine(c, a[0], a[1], a[2], a[3], a[4], pixel); break;
        case Kind::RoundRect: CanvasFillRoundRect(c, a[0], a[1], a[2], a[3], a[4], a[5], pixel); break;
        case Kind::RoundOutline:
            CanvasRoundRectOutline(c, a[0], a[1], a[2], a[3], a[4], a[5], a[6], pixel);
            break;
    }
}

bool Contains(const Shape& s, int64_t x, int64_t y) {
    const int* a = s.a;
    switch (s.kind) {
        case Kind::Rect: return InRect(x, y, a[0], a[1], a[2], a[3]);
        case Kind::Circle: return a[2] >= 0 && InDisc(x - a[0], y - a[1], a[2]);
        case Kind::Ring: return InRing(x, y, a[0], a[1], a[2], a[3]);
        case Kind::Polygon: return InPolygon(x, y, s.xy);
        case Kind::Line: return InLine(x, y, a[0], a[1], a[2], a[3], a[4]);
        case Kind::RoundRect: return InFilledRoundRect(x, y, a[0], a[1], a[2], a[3], a[4], a[5]);
        case Kind::RoundOutline: return InRoundRectOutline(x, y, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    }
    return false;
}

// A canvas inside a larger buffer, so that writes outside it are seen.
struct GuardedCanvas {
    static constexpr int kGuard = 6;
    static constexpr uint32_t kBackground = 0x00123456;
    int width, height, outerW, outerH;
    std::vector<uint32_t> buffer;
    Canvas canvas;

    GuardedCanvas(int w, int h)
        : width(w), height(h), outerW(w + 2 * kGuard), outerH(h + 2 * kGuard),
          buffer(static_cast<size_t>(outerW) * outerH, kBackground),
          canvas{buffer.data() + kGuard * outerW + kGuard, w, h, outerW} {}

    uint32_t At(int x, int y) const { return canvas.pixels[y * canvas.pitch + x]; }

    // Pixels outside the canvas that differ from the background.
    int GuardWrites() const {
        int n = 0;
        for (int y = 0; y < outerH; ++y)
            for (int x = 0; x < outerW; ++x) {
                const bool inside = x >= kGuard && x < kGuard + width && y >= kGuard && y < kGuard + height;
                if (!inside && buffer[static_cast<size_t>(y) * outerW + x] != kBackground) ++n;
            }
        return n;
    }
};

constexpr uint32_t kInk = 0x00FF8000;

// Draws s through clip rectangles: band by band (7 rows, the first starting
// above the canvas) it must add up to the whole drawing `whole`, and through one clip rectangle that crosses the
// canvas's right edge it must paint exactly the part of `whole` inside it.
void ExpectClippedDrawingsMatch(const Shape& s, const GuardedCanvas& whole) {
    GuardedCanvas banded(whole.width, whole.height);
    for (int top = -2; top < whole.height; top += 7) {
        Canvas band = banded.canvas;
        band.clipTop = top;
        band.clipBottom = top + 6;
        Draw(band, s, kInk);
    }
    EXPECT_TRUE(banded.buffer == whole.buffer) << "banded " << Describe(s);

    GuardedCanvas part(whole.width, whole.height);
    Canvas clipped = part.canvas;
    clipped.clipLeft = 7;
    clipped.clipTop = 5;
    clipped.clipRight = whole.width + 20;
    clipped.clipBottom = whole.height - 9;
    Draw(clipped, s, kInk);
    EXPECT_EQ(part.GuardWrites(), 0) << Describe(s);
    int wrong = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            const bool inside = x >= clipped.clipLeft && y >= clipped.clipTop && y <= clipped.clipBottom;
            wrong += part.At(x, y) != (inside ? whole.At(x, y) : GuardedCanvas::kBackground);
        }
    EXPECT_EQ(wrong, 0) << "clipped " << Describe(s);
}

// Draws s on a fresh guarded canvas and compares every pixel with the
// reference; reports the first few differences. Then the same through clip
// rectangles.
void ExpectMatchesReference(const Shape& s, int w = 48, int h = 40) {
    GuardedCanvas g(w, h);
    Draw(g.canvas, s, kInk);
    ExpectClippedDrawingsMatch(s, g);
    EXPECT_EQ(g.GuardWrites(), 0) << Describe(s);
    int diffs = 0;
    std::string where;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool want = Contains(s, x, y);
            const bool got = g.At(x, y) == kInk;
            if (want != got && ++diffs <= 5)
                where += " (" + std::to_string(x) + "," + std::to_string(y) + (want ? " missing)" : " extra)");
        }
    EXPECT_EQ(diffs, 0) << Describe(s) << where;
}

// ---------------------------------------------------------------------------
// Reference comparison over tables of shapes.

TEST(CanvasReference, CirclesAndRingsOfEverySmallRadiusAndPen) {
    // Centres inside, on the edge and beyond every side of a 48 x 40 canvas.
    const int centres[][2] = {{20, 18}, {0, 0}, {47, 39}, {-6, 20}, {52, 10}, {24, -9}, {30, 45}};
    for (const auto& c : centres)
        for (int r = -1; r <= 26; ++r) {
            ExpectMatchesReference({Kind::Circle, {c[0], c[1], r}, {}});
            for (int pen : {-3, 0, 1, 2, 3, 4, 7})
                ExpectMatchesReference({Kind::Ring, {c[0], c[1], r, pen}, {}});
        }
}

TEST(CanvasReference, LinesInEveryDirectionAndPen) {
    // End points on a ring of directions around a centre, some leaving the
    // canvas, plus zero-length lines.
    std::vector<std::array<int, 4>> lines;
    const int ends[][2] = {{20, 0},  {20, 7},  {20, 20}, {7, 20},  {0, 20}, {-7, 20}, {-20, 20}, {-20, 7},
                           {-20, 0}, {-20, -7}, {-20, -20}, {-7, -20}, {0, -20}, {7, -20}, {20, -20},
                           {20, -7}, {13, 5},  {3, 11},  {40, 1}, {1, 40}, {0, 0}};
    for (const auto& e : ends) {
        lines.push_back({24, 20, 24 + e[0], 20 + e[1]});
        lines.push_back({5, 35, 5 + 3 * e[0], 35 + 3 * e[1]});
    }
    for (const auto& l : lines)
        for (int pen : {0, 1, 2, 3, 4, 5, 8})
            ExpectMatchesReference({Kind::Line, {l[0], l[1], l[2], l[3], pen}, {}});
}

TEST(CanvasReference, ThinLineDoesNotDependOnWhichEndComesFirst) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-20, 70);
    for (int i = 0; i < 300; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        for (int pen : {1, 2, 3}) {
            GuardedCanvas a(48, 40), b(48, 40);
            CanvasLine(a.canvas, x1, y1, x2, y2, pen, kInk);
            CanvasLine(b.canvas, x2, y2, x1, y1, pen, kInk);
            ASSERT_EQ(a.buffer, b.buffer) << x1 << "," << y1 << " " << x2 << "," << y2 << " pen " << pen;
        }
    }
}

TEST(CanvasReference, RandomLinesAndPolygons) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> coord(-25, 70);
    std::uniform_int_distribution<int> pen(1, 9);
    std::uniform_int_distribution<int> points(3, 9);
    for (int i = 0; i < 200; ++i) {
        ExpectMatchesReference(
            {Kind::Line, {coord(rng), coord(rng), coord(rng), coord(rng), pen(rng)}, {}});
        Shape p{Kind::Polygon, {}, {}};
        const int n = points(rng);
        for (int k = 0; k < 2 * n; ++k) p.xy.push_back(coord(rng));
        ExpectMatchesReference(p);
    }
}

TEST(CanvasReference, PolygonsWithHorizontalEdgesSpikesAndSelfCrossings) {
    const std::vector<std::vector<int>> polys = {
        {20, 5, 35, 20, 20, 35, 5, 20},                 // diamond
        {10, 10, 30, 10, 30, 25, 10, 25},               // axis-aligned box
        {5, 30, 25, 2, 45, 30},                         // triangle with a flat base
        {5, 5, 40, 30, 40, 5, 5, 30},                   // bow tie (crosses itself)
        {10, 5, 30, 35, 20, 12, 15, 35},                // concave, vertex in the middle
        {5, 20, 40, 20, 25, 20},                        // flat: all on one row
        {7, 3, 7, 30, 7, 15},                           // flat: all on one column
        {2, 2, 45, 21, 3, 38},                          // thin sliver
        {24, 2, 44, 20, 24, 38, 4, 20, 24, 2, 24, 38},  // repeated vertices
        {10, 10, 30, 10, 30, 30, 10, 30, 15, 15, 25, 15, 25, 25, 15, 25},  // frame
        {-10, -10, 60, 5, 20, 60},                      // larger than the canvas
        {20, 20, 20, 20, 20, 20},                       // one point
    };
    for (const auto& xy : polys) ExpectMatchesReference({Kind::Polygon, {}, xy});
    // A comb of 12 teeth: 26 points, up to 24 crossings on a row.
    std::vector<int> comb = {46, 38, 1, 38};
    for (int k = 0; k < 12; ++k) {
        const int x = 2 + 4 * k;
        comb.insert(comb.end(), {x, 2 + (k % 3) * 5, x + 2, 30 - (k % 4) * 3});
    }
    // Started mid-comb, so that a row's crossings come out of order.
    std::rotate(comb.begin(), comb.begin() + 26, comb.end());
    ExpectMatchesReference({Kind::Polygon, {}, comb});
}

TEST(CanvasReference, RoundRectanglesFilledAndOutlined) {
    const int rects[][4] = {{4, 4, 40, 30}, {40, 30, 4, 4}, {10, 10, 10, 10}, {10, 10, 30, 12},
                            {-8, 6, 20, 50}, {30, -5, 60, 20}, {0, 0, 47, 39}, {12, 3, 14, 36}};
    const int ellipses[][2] = {{0, 0}, {4, 4}, {15, 15}, {15, 7}, {3, 20}, {1, 1}, {100, 100}, {-5, 9}};
    for (const auto& r : rects)
        for (const auto& e : ellipses) {
            ExpectMatchesReference({Kind::RoundRect, {r[0], r[1], r[2], r[3], e[0], e[1]}, {}});
            for (int pen : {1, 2, 3, 4, 6})
                ExpectMatchesReference({Kind::RoundOutline, {r[0], r[1], r[2], r[3], e[0], e[1], pen}, {}});
        }
}

// Extreme arguments: every primitive with INT_MIN / INT_MAX mixed into its
// arguments, compared with the reference (which also proves nothing is
// written outside the canvas).
TEST(CanvasReference, ExtremeArgumentsOfEveryPrimitive) {
    const int big = INT_MAX, small = INT_MIN;
    const std::vector<Shape> shapes = {
        {Kind::Rect, {small, small, big, big}, {}},
        {Kind::Rect, {big, big, small, small}, {}},
        {Kind::Rect, {small, 10, 5, big}, {}},
        {Kind::Rect, {big, 0, big, 39}, {}},
        {Kind::Circle, {20, 20, big}, {}},
        {Kind::Circle, {small, small, big}, {}},
        {Kind::Circle, {big, 20, big}, {}},
        {Kind::Circle, {20, 20, small}, {}},
        {Kind::Ring, {20, 20, big, 2}, {}},
        {Kind::Ring, {small, 20, big, 2}, {}},
        {Kind::Ring, {20, 20, 10, big}, {}},
        {Kind::Ring, {20, 20, 10, small}, {}},
        {Kind::Ring, {20, 20, big, big}, {}},
        {Kind::Ring, {small / 2 - 30, 20, -(small / 2) + 50, 3}, {}},
        {Kind::Line, {small, small, big, big, 1}, {}},
        {Kind::Line, {small, big, big, small, 1}, {}},
        {Kind::Line, {small, 20, big, 20, 2}, {}},
        {Kind::Line, {small, small, big, big, 2}, {}},
        {Kind::Line, {small, 3, big, 30, 5}, {}},
        {Kind::Line, {10, 10, 30, 20, big}, {}},
        {Kind::Line, {10, 10, 30, 20, small}, {}},
        {Kind::Line, {big, big, big, big, 3}, {}},
        {Kind::Line, {20, small, 25, big, 1}, {}},
        {Kind::Polygon, {}, {small, small, big, 0, 0, big}},
        {Kind::Polygon, {}, {small, 20, big, 20, big, 21, small, 21}},
        {Kind::Polygon, {}, {20, small, 21, big, small, 30}},
        {Kind::RoundRect, {small, small, big, big, big, big}, {}},
        {Kind::RoundRect, {small, small, big, big, 15, 15}, {}},
        {Kind::RoundRect, {0, 0, 30, 30, small, big}, {}},
        {Kind::RoundRect, {-20, big, 30, small, 40, big}, {}},
        {Kind::RoundOutline, {small, small, big, big, big, big, 2}, {}},
        {Kind::RoundOutline, {small, small, big, big, 15, 15, big}, {}},
        {Kind::RoundOutline, {5, 5, 30, 30, big, small, 2}, {}},
        {Kind::RoundOutline, {5, 5, 30, 30, 8, 8, small}, {}},
        {Kind::RoundOutline, {-30, -30, 40, 35, 4, 4, 70000}, {}},
        // Huge shapes whose edges cross the canvas.
        {Kind::Circle, {small / 2, 20, -(small / 2) + 30}, {}},
        {Kind::Ring, {20, big / 2 + 25, big / 2, 2}, {}},
        // (corner ellipses of 65536: the diagonal of the corner's curve
        // passes (20, 20))
        {Kind::RoundRect, {small / 2, small / 2, 9617, 9617, 65536, 65536}, {}},
        {Kind::RoundOutline, {small / 2, small / 2, 9617, 9617, 65536, 65536, 5}, {}},
        {Kind::Polygon, {}, {small, small, big, small + 1000, 10, 30}},
        {Kind::Line, {small, small / 2, big, big / 2 + 40, 4}, {}},
    };
    for (const Shape& s : shapes) ExpectMatchesReference(s);
    // The huge shapes above do reach the canvas, only partly.
    for (size_t k = shapes.size() - 6; k < shapes.size(); ++k) {
        int inside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) inside += Contains(shapes[k], x, y);
        EXPECT_GT(inside, 0) << Describe(shapes[k]);
        EXPECT_LT(inside, 48 * 40) << Describe(shapes[k]);
    }
}

// ---------------------------------------------------------------------------
// Clipping.

// A rectangle ClipRect is asked for, and what it must answer.
struct ClipCase {
    int64_t x0, y0, x1, y1;
    bool any;
    int cx0, cy0, cx1, cy1;
};

void ExpectClip(const Canvas& c, const ClipCase& k) {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    const bool any = ClipRect(c, k.x0, k.y0, k.x1, k.y1, &x0, &y0, &x1, &y1);
    ASSERT_EQ(any, k.any) << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1;
    if (any) {
        EXPECT_EQ(x0, k.cx0);
        EXPECT_EQ(y0, k.cy0);
        EXPECT_EQ(x1, k.cx1);
        EXPECT_EQ(y1, k.cy1);
    }
}

TEST(CanvasClip, ClipRectTable) {
    const Canvas c{nullptr, 800, 600, 800};
    const ClipCase cases[] = {
        {10, 20, 30, 40, true, 10, 20, 30, 40},
        {30, 40, 10, 20, true, 10, 20, 30, 40},              // reversed corners
        {-5, -5, 5, 5, true, 0, 0, 5, 5},                    // partly off the top-left
        {790, 590, 900, 700, true, 790, 590, 799, 599},      // partly off the bottom-right
        {0, 0, 799, 599, true, 0, 0, 799, 599},
        {800, 0, 900, 10, false, 0, 0, 0, 0},                // just right of the surface
        {-10, 0, -1, 10, false, 0, 0, 0, 0},                 // just left
        {0, 600, 10, 600, false, 0, 0, 0, 0},                // just below
        {5, 5, 5, 5, true, 5, 5, 5, 5},                      // one pixel
        {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, true, 0, 0, 799, 599},
        {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN, true, 0, 0, 799, 599},
        {INT_MIN, 3, INT_MIN, 9, false, 0, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false, 0, 0, 0, 0},
    };
    for (const ClipCase& k : cases) ExpectClip(c, k);
    int x0, y0, x1, y1;
    EXPECT_FALSE(ClipRect(Canvas{nullptr, 0, 10, 0}, 0, 0, 5, 5, &x0, &y0, &x1, &y1));
}

TEST(CanvasClip, FillRectOffTheCanvasTable) {
    // Wholly off, partly off, reversed, and degenerate rectangles: every one
    // matches the inclusive definition and leaves the guard band alone.
    const int rects[][4] = {{-10, -10, -1, -1}, {48, 0, 60, 39}, {0, 40, 47, 45}, {-3, -3, 2, 2},
                            {45, 37, 50, 42}, {30, 20, 10, 5}, {5, 5, 5, 5}, {-100, 12, 100, 12},
                            {20, -100, 20, 100}, {47, 39, 47, 39}};
    for (const auto& r : rects) ExpectMatchesReference({Kind::Rect, {r[0], r[1], r[2], r[3]}, {}});
}

TEST(CanvasClip, ClipRectHonoursTheClipRectangle) {
    struct Case {
        int clip[4];  // left, top, right, bottom
        ClipCase rect;
    };
    const Case cases[] = {
        {{100, 50, 199, 89}, {120, 60, 130, 70, true, 120, 60, 130, 70}},     // inside
        {{100, 50, 199, 89}, {0, 0, 799, 599, true, 100, 50, 199, 89}},       // covering
        {{100, 50, 199, 89}, {150, 80, 90, 95, true, 100, 80, 150, 89}},      // crossing, reversed
        {{100, 50, 199, 89}, {200, 50, 300, 89, false, 0, 0, 0, 0}},          // just right
        {{100, 50, 199, 89}, {100, 90, 199, 95, false, 0, 0, 0, 0}},          // just below
        {{-50, 592, 5000, 5000}, {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, true, 0, 592, 799, 599}},
        {{300, 10, 299, 20}, {0, 0, 799, 599, false, 0, 0, 0, 0}},            // empty clip
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 799, 599, false, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        Canvas c{nullptr, 800, 600, 800};
        c.clipLeft = k.clip[0];
        c.clipTop = k.clip[1];
        c.clipRight = k.clip[2];
        c.clipBottom = k.clip[3];
        ExpectClip(c, k.rect);
    }
}

TEST(CanvasClip, FillCoversOnlyTheClipRectangle) {
    GuardedCanvas g(13, 7);
    Canvas c = g.canvas;
    c.clipLeft = 2;
    c.clipTop = 3;
    c.clipRight = 40;
    c.clipBottom = 4;
    CanvasFill(c, kInk);
    EXPECT_EQ(g.GuardWrites(), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(g.At(x, y) == kInk, x >= 2 && y >= 3 && y <= 4) << x << "," << y;
}

// Rectangles as wide as an unpadded canvas (filled as one run) or a few
// columns short of it (the shaking field), across several bands' worth of
// rows: every pixel outside stays as it was, with and without a clip.
TEST(CanvasClip, NearlyFullWidthRectanglesKeepEveryPixelOutside) {
    const int w = 40, h = 90;
    auto pattern = [](size_t i) { return static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF; };
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {{0, 0, 39, 89},  {-3, 5, 45, 80},  {1, 0, 39, 89},  {0, 2, 38, 88},  {3, 1, 36, 89},
                          {8, 0, 39, 89},  {0, 0, 23, 89},  {9, 0, 31, 89},  {4, 7, 39, 7},   {0, 10, 35, 11},
                          {2, 0, 39, 70},  {0, 65, 37, 89}, {5, 3, 30, 86},  {-9, -9, 60, 99}, {12, 20, 39, 20}};
    for (const Case& k : cases)
        for (int clipped = 0; clipped < 2; ++clipped) {
            std::vector<uint32_t> px(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < px.size(); ++i) px[i] = pattern(i);
            Canvas c{px.data(), w, h, w};
            if (clipped) {
                c.clipTop = 6;
                c.clipBottom = 77;
            }
            CanvasFillRect(c, k.left, k.top, k.right, k.bottom, kInk);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool in = InRect(x, y, k.left, k.top, k.right, k.bottom) &&
                                    (!clipped || (y >= c.clipTop && y <= c.clipBottom));
                    const size_t i = static_cast<size_t>(y) * w + x;
                    wrong += px[i] != (in ? kInk : pattern(i));
                }
            EXPECT_EQ(wrong, 0) << k.left << "," << k.top << " " << k.right << "," << k.bottom
                                << (clipped ? " clipped" : "");
        }
}

TEST(CanvasClip, FillCoversOnlyTheCanvasOfAPitchedBuffer) {
    GuardedCanvas g(13, 7);
    CanvasFill(g.canvas, kInk);
    EXPECT_EQ(g.GuardWrites(), 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(g.At(x, y), kInk) << x << "," << y;
}

TEST(CanvasClip, NullOrShortPolygonDrawsNothing) {
    GuardedCanvas g(20, 20);
    const int two[] = {1, 1, 15, 15};
    CanvasFillPolygon(g.canvas, nullptr, 4, kInk);
    CanvasFillPolygon(g.canvas, two, 2, kInk);
    CanvasFillPolygon(g.canvas, two, 0, kInk);
    CanvasFillPolygon(g.canvas, two, -5, kInk);
    for (uint32_t v : g.buffer) ASSERT_EQ(v, GuardedCanvas::kBackground);
}

// ---------------------------------------------------------------------------
// Shape properties the game's pictures rely on.

TEST(CanvasShapes, DiamondCoversExactlyTheL1Ball) {
    for (int h : {0, 1, 2, 7, 20, 29}) {
        GuardedCanvas g(70, 70);
        const int cx = 35, cy = 34;
        const int xy[] = {cx, cy - h, cx + h, cy, cx, cy + h, cx - h, cy};
        CanvasFillPolygon(g.canvas, xy, 4, kInk);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(g.At(x, y) == kInk, std::abs(x - cx) + std::abs(y - cy) <= h)
                    << "h " << h << " at " << x << "," << y;
    }
}

// The 8 symmetries of a ring about its centre, and its widths: exactly
// `pen` pixels along the axes, and on the diagonal at most `pen` pixels (a
// 1-pixel circle may step past the diagonal; a 2-pixel one crosses it with
// a run of 1 or 2 pixels, a 45-degree step being sqrt 2 long).
TEST(CanvasShapes, RingsAreSymmetricWithTheirWidthAlongAxesAndDiagonals) {
    const int n = 420, cx = 210, cy = 210;
    for (int r : {2, 6, 10, 23, 100, 198})
        for (int pen : {1, 2}) {
            std::vector<uint32_t> px(static_cast<size_t>(n) * n, 0);
            const Canvas c{px.data(), n, n, n};
            CanvasRing(c, cx, cy, r, pen, kInk);
            auto on = [&](int dx, int dy) { return px[static_cast<size_t>(cy + dy) * n + cx + dx] == kInk; };
            for (int dy = -r - 2; dy <= r + 2; ++dy)
                for (int dx = -r - 2; dx <= r + 2; ++dx)
                    ASSERT_TRUE(on(dx, dy) == on(-dx, dy) && on(dx, dy) == on(dx, -dy) &&
                                on(dx, dy) == on(dy, dx))
                        << "r " << r << " pen " << pen << " at " << dx << "," << dy;
            std::vector<int> axis, diagonal;
            for (int k = 0; k <= r + 2; ++k) {
                if (on(k, 0)) axis.push_back(k);
                if (on(k, k)) diagonal.push_back(k);
            }
            ASSERT_EQ(axis.size(), static_cast<size_t>(pen)) << "r " << r;
            EXPECT_EQ(axis.back(), r) << "r " << r;  // the outer edge is the radius
            EXPECT_LE(diagonal.size(), static_cast<size_t>(pen)) << "r " << r;
            if (pen == 2) {
                ASSERT_GE(diagonal.size(), 1u) << "r " << r;
                EXPECT_EQ(diagonal.back() - diagonal.front() + 1, static_cast<int>(diagonal.size()));
            }
        }
}

// A ring is closed: flooding the inside (4-neighbours, stopping at ring
// pixels) never reaches the outside.
TEST(CanvasShapes, RingsHaveNoGaps) {
    const int n = 440, cx = 220, cy = 220;
    for (int r : {2, 3, 6, 10, 17, 50, 101, 198})
        for (int pen : {1, 2}) {
            std::vector<uint32_t> px(static_cast<size_t>(n) * n, 0);
            CanvasRing(Canvas{px.data(), n, n, n}, cx, cy, r, pen, kInk);
            std::vector<int> stack{cy * n + cx};
            bool escaped = false;
            while (!stack.empty() && !escaped) {
                const int p = stack.back();
                stack.pop_back();
                if (px[p] != 0) continue;
                px[p] = 1;
                const int x = p % n, y = p / n;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > (r + 3) * (r + 3)) escaped = true;
                stack.insert(stack.end(), {p - 1, p + 1, p - n, p + n});
            }
            EXPECT_FALSE(escaped) << "r " << r << " pen " << pen;
        }
}

TEST(CanvasShapes, ThickLinesAreExactlyTheirPenWideWithRoundCaps) {
    struct Case {
        int pen, firstRow, lastRow;  // rows a horizontal line at y = 20 covers
    };
    for (const Case& k : {Case{2, 19, 20}, Case{3, 19, 21}, Case{4, 18, 21}, Case{6, 17, 22}}) {
        GuardedCanvas h(60, 40), v(40, 60);
        CanvasLine(h.canvas, 10, 20, 50, 20, k.pen, kInk);
        CanvasLine(v.canvas, 20, 10, 20, 50, k.pen, kInk);
        for (int x = 10; x <= 50; ++x)
            for (int y = 0; y < 40; ++y) {
                const bool want = y >= k.firstRow && y <= k.lastRow;
                ASSERT_EQ(h.At(x, y) == kInk, want) << "pen " << k.pen << " at " << x << "," << y;
                ASSERT_EQ(v.At(y, x) == kInk, want) << "pen " << k.pen << " at " << y << "," << x;
            }
    }
    // A 2-pixel pen: both end pixels painted, and the caps reach half a pen
    // beyond the ends and no further. A 6-pixel pen shows round caps: the
    // cap's row through the end reaches 3 pixels out, its outer rows do not.
    struct Probe {
        int x, y;
        bool ink;
    };
    struct Capped {
        int x1, x2, pen;
        std::vector<Probe> probes;
    };
    const Capped lines[] = {
        {10, 50, 2, {{10, 20, true}, {50, 20, true}, {9, 19, true}, {8, 20, false}, {51, 20, false}}},
        {15, 45, 6, {{12, 20, true}, {12, 17, false}, {12, 22, false}, {48, 22, false}, {48, 17, false}}},
    };
    for (const Capped& line : lines) {
        GuardedCanvas g(60, 40);
        CanvasLine(g.canvas, line.x1, 20, line.x2, 20, line.pen, kInk);
        for (const Probe& p : line.probes)
            EXPECT_EQ(g.At(p.x, p.y) == kInk, p.ink) << "pen " << line.pen << " at " << p.x << "," << p.y;
    }
}

TEST(CanvasShapes, DiagonalTwoPixelLineHasNoGapsInAnyRow) {
    GuardedCanvas g(60, 60);
    CanvasLine(g.canvas, 5, 7, 50, 41, 2, kInk);
    for (int y = 7; y <= 41; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < 60; ++x)
            if (g.At(x, y) == kInk) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        ASSERT_GE(count, 2) << "row " << y;
        EXPECT_EQ(last - first + 1, count) << "row " << y;
    }
}

// ---------------------------------------------------------------------------
// The kit's drawing functions on the window surface.

class KitDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDrawState();
        cleardevice();
    }
    void TearDown() override { ResetDrawState(); }
};

TEST_F(KitDrawing, InitialStateAndSurface) {
    setcolor(RGB(1, 2, 3));
    setfillcolor(RGB(4, 5, 6));
    setlinestyle(0, 7);
    ResetDrawState();
    EXPECT_EQ(getlinecolor(), RGB(255, 255, 255));
    EXPECT_EQ(getfillcolor(), RGB(255, 255, 255));
    EXPECT_EQ(gettextcolor(), RGB(255, 255, 255));
    EXPECT_EQ(getlinestyle(), 0);
    EXPECT_EQ(getlinethickness(), 1);
    EXPECT_EQ(CurrentDrawState().bkColor, RGB(0, 0, 0));
    EXPECT_EQ(getwidth(), 800);
    EXPECT_EQ(getheight(), 600);
    EXPECT_EQ(SurfaceCanvas().pixels, GetImageBuffer());
}

TEST_F(KitDrawing, ColourSettersTouchOnlyTheirColours) {
    // Each setter in turn, and the line, text and fill colours after it.
    struct Step {
        void (*set)(COLORREF);
        COLORREF colour, line, text, fill;
    };
    const COLORREF white = RGB(255, 255, 255);
    const Step steps[] = {
        {setcolor, RGB(10, 20, 30), RGB(10, 20, 30), RGB(10, 20, 30), white},
        {setlinecolor, RGB(40, 50, 60), RGB(40, 50, 60), RGB(10, 20, 30), white},
        {settextcolor, RGB(70, 80, 90), RGB(40, 50, 60), RGB(70, 80, 90), white},
        {setfillcolor, RGB(1, 1, 1), RGB(40, 50, 60), RGB(70, 80, 90), RGB(1, 1, 1)},
    };
    for (const Step& k : steps) {
        k.set(k.colour);
        EXPECT_EQ(getlinecolor(), k.line);
        EXPECT_EQ(gettextcolor(), k.text);
        EXPECT_EQ(getfillcolor(), k.fill);
    }
}

TEST_F(KitDrawing, LineThicknessSurvivesColourChanges) {
    setlinestyle(0, 2);
    setcolor(RGB(255, 0, 0));
    setlinecolor(RGB(255, 80, 80));
    EXPECT_EQ(getlinethickness(), 2);
    EXPECT_EQ(getlinestyle(), 0);
    circle(100, 100, 10);
    // Two pixels wide, in the new colour.
    EXPECT_EQ(getpixel(110, 100), RGB(255, 80, 80));
    EXPECT_EQ(getpixel(109, 100), RGB(255, 80, 80));
    EXPECT_EQ(getpixel(108, 100), 0u);
    EXPECT_EQ(getpixel(111, 100), 0u);
}

TEST_F(KitDrawing, FillOnlyOperationsAndCircleLeaveTheStateAlone) {
    setlinecolor(RGB(1, 2, 3));
    settextcolor(RGB(4, 5, 6));
    setfillcolor(RGB(7, 8, 9));
    setlinestyle(0, 3);
    const DrawState before = CurrentDrawState();
    const POINT diamond[] = {{50, 10}, {60, 20}, {50, 30}, {40, 20}};
    solidrectangle(1, 1, 20, 20);
    solidcircle(100, 100, 15);
    solidpolygon(diamond, 4);
    circle(200, 200, 30);
    const DrawState after = CurrentDrawState();
    EXPECT_EQ(after.lineColor, before.lineColor);
    EXPECT_EQ(after.fillColor, before.fillColor);
    EXPECT_EQ(after.textColor, before.textColor);
    EXPECT_EQ(after.bkColor, before.bkColor);
    EXPECT_EQ(after.lineStyle, before.lineStyle);
    EXPECT_EQ(after.lineThickness, before.lineThickness);
    // Each drew in its colour: fills in the fill colour, the circle in the
    // line colour.
    EXPECT_EQ(getpixel(20, 20), RGB(7, 8, 9));
    EXPECT_EQ(getpixel(100, 115), RGB(7, 8, 9));
    EXPECT_EQ(getpixel(50, 29), RGB(7, 8, 9));
    EXPECT_EQ(getpixel(230, 200), RGB(1, 2, 3));
}

TEST_F(KitDrawing, SolidRectangleIncludesItsRightColumnAndBottomRowInEitherOrder) {
    setfillcolor(RGB(9, 99, 199));
    for (int reversed = 0; reversed < 2; ++reversed) {
        cleardevice();
        if (reversed)
            solidrectangle(30, 40, 10, 20);
        else
            solidrectangle(10, 20, 30, 40);
        struct Probe {
            int x, y;
            bool painted;
        };
        const Probe probes[] = {{10, 20, true}, {30, 40, true}, {30, 20, true}, {10, 40, true},
                                {9, 20, false}, {31, 40, false}, {10, 19, false}, {30, 41, false}};
        for (const Probe& p : probes)
            EXPECT_EQ(getpixel(p.x, p.y), p.painted ? RGB(9, 99, 199) : 0u)
                << p.x << "," << p.y << (reversed ? " reversed" : "");
    }
}

TEST_F(KitDrawing, RoundButtonCornersOutlineAndFill) {
    // A menu button: 240 x 50, 15 x 15 corners, 2-pixel white outline.
    setlinestyle(0, 2);
    setlinecolor(RGB(255, 255, 255));
    setfillcolor(RGB(40, 80, 120));
    fillroundrect(280, 210, 520, 260, 15, 15);
    const COLORREF white = RGB(255, 255, 255), body = RGB(40, 80, 120);
    struct Probe {
        int x, y;
        COLORREF want;
    };
    const Probe probes[] = {
        {280, 210, 0}, {520, 210, 0}, {280, 260, 0}, {520, 260, 0},  // very corners unpainted
        {281, 211, 0}, {519, 259, 0},                                // still outside the curve
        {282, 212, white}, {518, 258, white},                        // on the curve
        {400, 210, white}, {400, 211, white}, {400, 212, body},      // top edge: 2 pixels
        {400, 260, white}, {400, 259, white}, {400, 258, body},      // bottom edge
        {280, 235, white}, {281, 235, white}, {282, 235, body},      // left edge
        {520, 235, white}, {519, 235, white}, {518, 235, body},      // right edge
        {400, 235, body},
        {279, 235, 0}, {521, 235, 0}, {400, 209, 0}, {400, 261, 0},  // nothing outside
    };
    for (const Probe& p : probes) EXPECT_EQ(getpixel(p.x, p.y), p.want) << p.x << "," << p.y;
    // The corner curve carries the outline too: along the diagonal from the
    // corner, the first painted pixel is white.
    for (int k = 0; k < 10; ++k) {
        const COLORREF c = getpixel(280 + k, 210 + k);
        if (c != 0) {
            EXPECT_EQ(c, white) << "diagonal step " << k;
            break;
        }
    }
}

TEST_F(KitDrawing, SolidPolygonTakesPointsAndIgnoresShortOnes) {
    setfillcolor(RGB(102, 68, 34));
    const POINT diamond[] = {{100, 80}, {120, 100}, {100, 120}, {80, 100}};
    solidpolygon(nullptr, 4);
    solidpolygon(diamond, 2);
    for (int y = 70; y <= 130; ++y)
        for (int x = 70; x <= 130; ++x) ASSERT_EQ(getpixel(x, y), 0u);
    solidpolygon(diamond, 4);
    for (int y = 70; y <= 130; ++y)
        for (int x = 70; x <= 130; ++x)
            ASSERT_EQ(getpixel(x, y) != 0, std::abs(x - 100) + std::abs(y - 100) <= 20) << x << "," << y;
}

TEST_F(KitDrawing, LineUsesTheLineColourAndThickness) {
    setlinecolor(RGB(80, 180, 255));
    line(10, 300, 60, 300);
    EXPECT_EQ(getpixel(10, 300), RGB(80, 180, 255));
    EXPECT_EQ(getpixel(60, 300), RGB(80, 180, 255));
    EXPECT_EQ(getpixel(30, 299), 0u);
    setlinestyle(0, 2);
    line(10, 400, 60, 400);
    EXPECT_EQ(getpixel(30, 399), RGB(80, 180, 255));
    EXPECT_EQ(getpixel(30, 400), RGB(80, 180, 255));
    EXPECT_EQ(getpixel(30, 401), 0u);
}

TEST_F(KitDrawing, SurfaceWordsAndPixelReadsUseTheirOwnLayouts) {
    setfillcolor(RGB(0x11, 0x22, 0x33));
    solidrectangle(5, 6, 5, 6);
    EXPECT_EQ(getpixel(5, 6), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(GetImageBuffer()[6 * 800 + 5], 0x00112233u);
    // Outside the surface reads as 0, for any int.
    solidrectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    for (const auto& p : {std::pair<int, int>{-1, 0}, {800, 0}, {0, 600}, {0, -1}, {INT_MIN, INT_MAX}})
        EXPECT_EQ(getpixel(p.first, p.second), 0u);
    EXPECT_EQ(getpixel(799, 599), RGB(0x11, 0x22, 0x33));
    cleardevice();
    EXPECT_EQ(getpixel(799, 599), 0u);
    EXPECT_EQ(getpixel(0, 0), 0u);
}

// ---------------------------------------------------------------------------
// The kit's calls on the window surface are recorded and drawn in one pass
// when the pixels are looked at; these compare that path with the reference
// and with drawing each call straight away.

// Calls the kit function for s moved by (ox, oy); the pen comes from the
// shape, the colours from the drawing state.
void DrawThroughKit(const Shape& s, int ox, int oy) {
    const int* a = s.a;
    switch (s.kind) {
        case Kind::Rect: solidrectangle(a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy); break;
        case Kind::Circle: solidcircle(a[0] + ox, a[1] + oy, a[2]); break;
        case Kind::Ring:
            setlinestyle(0, a[3]);
            circle(a[0] + ox, a[1] + oy, a[2]);
            break;
        case Kind::Polygon: {
            std::vector<POINT> pts;
            for (size_t i = 0; i + 1 < s.xy.size(); i += 2) pts.push_back({s.xy[i] + ox, s.xy[i + 1] + oy});
            solidpolygon(pts.data(), static_cast<int>(pts.size()));
            break;
        }
        case Kind::Line:
            setlinestyle(0, a[4]);
            line(a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy);
            break;
        case Kind::RoundRect:
        case Kind::RoundOutline:
            setlinestyle(0, a[6]);
            fillroundrect(a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy, a[4], a[5]);
            break;
    }
}

constexpr COLORREF kKitFill = RGB(102, 68, 34);
constexpr COLORREF kKitLine = RGB(80, 180, 255);

// The colour the reference gives surface pixel (x, y) for s moved by (ox, oy).
COLORREF KitReferenceColour(const Shape& s, int ox, int oy, int64_t x, int64_t y) {
    const int64_t lx = x - ox, ly = y - oy;
    const int* a = s.a;
    switch (s.kind) {
        case Kind::Ring:
        case Kind::Line: return Contains(s, lx, ly) ? kKitLine : 0;
        case Kind::RoundRect:
        case Kind::RoundOutline:
            if (InRoundRectOutline(lx, ly, a[0], a[1], a[2], a[3], a[4], a[5], a[6])) return kKitLine;
            return InFilledRoundRect(lx, ly, a[0], a[1], a[2], a[3], a[4], a[5]) ? kKitFill : 0;
        default: return Contains(s, lx, ly) ? kKitFill : 0;
    }
}

std::vector<Shape> KitShapes() {
    std::vector<Shape> shapes;
    for (int r : {0, 1, 5, 13, 20}) shapes.push_back({Kind::Circle, {24, 20, r}, {}});
    for (int r : {0, 2, 6, 10, 19})
        for (int pen : {1, 2, 3, 5}) shapes.push_back({Kind::Ring, {24, 20, r, pen}, {}});
    const int ends[][2] = {{20, 0}, {20, 7}, {20, 20}, {7, 20}, {0, 20}, {-7, 20}, {-20, 20}, {-20, -7}, {0, 0}};
    for (const auto& e : ends)
        for (int pen : {1, 2, 4}) shapes.push_back({Kind::Line, {24, 20, 24 + e[0], 20 + e[1], pen}, {}});
    const std::vector<std::vector<int>> polys = {{20, 5, 35, 20, 20, 35, 5, 20},
                                                 {5, 30, 25, 2, 45, 30},
                                                 {5, 5, 40, 30, 40, 5, 5, 30},
                                                 {10, 5, 30, 35, 20, 12, 15, 35},
                                                 {-10, -10, 60, 5, 20, 60}};
    for (const auto& xy : polys) shapes.push_back({Kind::Polygon, {}, xy});
    shapes.push_back({Kind::Rect, {4, 4, 40, 30}, {}});
    shapes.push_back({Kind::Rect, {40, 30, -4, 2}, {}});
    const int ellipses[][2] = {{0, 0}, {15, 15}, {3, 20}};
    for (const auto& e : ellipses)
        for (int pen : {1, 2, 3}) shapes.push_back({Kind::RoundOutline, {4, 4, 40, 30, e[0], e[1], pen}, {}});
    return shapes;
}

class KitReference : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawState(); }
    void TearDown() override { ResetDrawState(); }
};

// Each shape at the surface's corners, beyond its top-left, and at places
// in between.
TEST_F(KitReference, ShapesDrawnThroughTheKitMatchTheReference) {
    const int offsets[][2] = {{0, 0}, {-20, -15}, {770, 575}, {400, 15}, {100, 283}, {613, 270}};
    setfillcolor(kKitFill);
    setlinecolor(kKitLine);
    for (const Shape& s : KitShapes())
        for (const auto& o : offsets) {
            cleardevice();
            DrawThroughKit(s, o[0], o[1]);
            ASSERT_GT(PendingDrawCalls(), 0u);
            const uint32_t* p = GetImageBuffer();
            int diffs = 0;
            std::string where;
            // Rows beyond these hold only the black of cleardevice.
            for (int y = 0; y < 600; ++y) {
                const bool near = y >= o[1] - 30 && y <= o[1] + 80;
                for (int x = 0; x < 800; ++x) {
                    const COLORREF want = near ? KitReferenceColour(s, o[0], o[1], x, y) : 0;
                    if (ColorFromPixel(p[y * 800 + x]) != want && ++diffs <= 3)
                        where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                }
            }
            EXPECT_EQ(diffs, 0) << Describe(s) << " at " << o[0] << "," << o[1] << where;
        }
}

// One random kit call: state changes, shapes of every kind anywhere on or
// off the surface, rectangles spanning the whole width or nearly (after one
// painting the whole surface, and after a clear, a pass skips what lies
// under it), and texts.
void RandomKitCall(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto colour = [&] { return RGB(pick(0, 255), pick(0, 255), pick(0, 255)); };
    const char* const texts[] = {"Qelvaro", "搜索无人机 耐久: 65/100", "坐标: X=412  Y=305", "第3关 全员获救!"};
    switch (pick(0, 13)) {
        case 0: setfillcolor(colour()); break;
        case 1: setlinecolor(colour()); break;
        case 2: setcolor(colour()); break;
        case 3: setlinestyle(0, pick(1, 6)); break;
        case 4: solidrectangle(pick(-50, 850), pick(-50, 650), pick(-50, 850), pick(-50, 650)); break;
        case 5: {
            const int top = pick(-10, 620);
            // Most span the whole width; some miss a column at either side.
            solidrectangle(pick(-9, 1), top, pick(798, 820), top + pick(0, 90));
            break;
        }
        case 6:
            if (pick(0, 9) == 0) {
                CurrentDrawState().bkColor = colour();
                cleardevice();
            }
            break;
        case 7: solidcircle(pick(-50, 850), pick(-50, 650), pick(-1, 120)); break;
        case 8: circle(pick(-50, 850), pick(-50, 650), pick(-1, 300)); break;
        case 9: {
            POINT pts[6];
            const int n = pick(3, 6), cx = pick(-50, 850), cy = pick(-50, 650);
            for (int i = 0; i < n; ++i) pts[i] = {cx + pick(-100, 100), cy + pick(-100, 100)};
            solidpolygon(pts, n);
            break;
        }
        case 10: line(pick(-50, 850), pick(-50, 650), pick(-50, 850), pick(-50, 650)); break;
        case 11: {
            const int x = pick(-50, 800), y = pick(-50, 600), e = pick(0, 30);
            fillroundrect(x, y, x + pick(0, 250), y + pick(0, 80), e, e);
            break;
        }
        case 12: setfont(pick(0, 3) == 0 ? 72 : pick(16, 28), 0, "Arial"); break;
        case 13: outtextxy(pick(-100, 790), pick(-60, 595), texts[pick(0, 3)]); break;
    }
}

// The same random sequences drawn recorded and drawn directly give the same
// surface; the long one has more calls than the list holds, so it is drawn
// in several batches.
TEST_F(KitReference, RecordedCallsDrawLikeDirectOnes) {
    char error[256] = "unset";
    ASSERT_TRUE(TextInit(error, sizeof error)) << error;
    for (int calls : {40, 400, 6000}) {
        std::vector<uint32_t> surfaces[2];
        for (int deferred : {1, 0}) {
            SetDeferredDrawing(deferred != 0);
            ResetDrawState();
            TextResetFont();
            uint32_t* p = GetImageBuffer();
            for (int i = 0; i < 800 * 600; ++i) p[i] = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
            std::mt19937 rng(static_cast<unsigned>(calls));
            for (int i = 0; i < calls; ++i) RandomKitCall(rng);
            if (deferred) {
                EXPECT_GT(PendingDrawCalls(), 0u);
            }
            p = GetImageBuffer();
            surfaces[deferred].assign(p, p + 800 * 600);
        }
        SetDeferredDrawing(true);
        size_t diffs = 0;
        for (size_t i = 0; i < surfaces[0].size(); ++i) diffs += surfaces[0][i] != surfaces[1][i];
        EXPECT_EQ(diffs, 0u) << calls << " calls";
    }
}

// A pass skips the calls under one that paints the whole surface, and only
// then: rectangles that span the width or miss a column, and that cover
// the height or miss a row, over calls of every kind.
TEST_F(KitReference, OnlyCallsPaintingTheWholeSurfaceHideWhatLiesUnder) {
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {0, 0, 799, 599},   {-5, -5, 900, 700}, {799, 63, 0, 32},   {1, 0, 799, 599},   {0, 0, 798, 599},
        {0, 1, 799, 599},   {0, 0, 799, 598},   {0, 32, 799, 63},   {0, 33, 799, 63},   {0, 32, 799, 62},
        {0, 8, 799, 15},    {0, 9, 799, 15},    {0, 16, 799, 31},   {0, 16, 799, 30},   {-1, 100, 800, 300},
        {0, 64, 799, 64},   {0, 590, 799, 700}, {2, 40, 797, 200},
    };
    for (const Case& k : cases)
        for (bool clearFirst : {false, true}) {
            std::vector<uint32_t> surfaces[2];
            for (int deferred : {1, 0}) {
                SetDeferredDrawing(deferred != 0);
                ResetDrawState();
                uint32_t* p = GetImageBuffer();
                for (int i = 0; i < 800 * 600; ++i) p[i] = static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF;
                if (clearFirst) cleardevice();
                setfillcolor(RGB(200, 0, 0));
                solidrectangle(-3, -3, 802, 602);
                setlinestyle(0, 3);
                circle(400, 300, 290);
                line(0, 0, 799, 599);
                const POINT tri[] = {{0, 0}, {799, 300}, {0, 599}};
                solidpolygon(tri, 3);
                setfillcolor(RGB(0, 0, 200));
                solidrectangle(k.left, k.top, k.right, k.bottom);
                p = GetImageBuffer();
                surfaces[deferred].assign(p, p + 800 * 600);
            }
            SetDeferredDrawing(true);
            EXPECT_TRUE(surfaces[0] == surfaces[1]) << k.left << "," << k.top << " " << k.right << "," << k.bottom
                                                    << (clearFirst ? " after a clear" : "");
        }
}

// A caption drawn pass after pass in the same colours is drawn from its
// kept pixels from the second pass on: the same pixels as the box drawn
// straight through, at the surface's edges too.
TEST_F(KitReference, RepeatedTextDrawsLikeTheBoxDrawnStraightThrough) {
    char error[256] = "unset";
    ASSERT_TRUE(TextInit(error, sizeof error)) << error;
    const int places[][2] = {{10, 10}, {-40, 5}, {700, 590}, {5, -9}, {300, 25}, {-2000, 300}};
    for (const auto& at : places) {
        std::vector<uint32_t> surfaces[2];
        for (int deferred : {1, 0}) {
            SetDeferredDrawing(deferred != 0);
            ResetDrawState();
            TextResetFont();
            setfont(20, 0, "Arial");
            CurrentDrawState().bkColor = RGB(0, 0, 90);
            // Three passes, each over a cleared surface: the last one draws
            // from kept pixels when drawing is deferred.
            for (int pass = 0; pass < 3; ++pass) {
                cleardevice();
                settextcolor(RGB(250, 250, 0));
                outtextxy(at[0], at[1], "搜索无人机 耐久: 65/100");
                settextcolor(RGB(0, 250, 250));
                outtextxy(at[0], at[1] + 30, "搜索无人机 耐久: 65/100");
                GetImageBuffer();
            }
            const uint32_t* p = GetImageBuffer();
            surfaces[deferred].assign(p, p + 800 * 600);
        }
        SetDeferredDrawing(true);
        size_t diffs = 0, ink = 0;
        for (size_t i = 0; i < surfaces[0].size(); ++i) {
            diffs += surfaces[0][i] != surfaces[1][i];
            ink += surfaces[0][i] == 0xFAFA00u;
        }
        EXPECT_EQ(diffs, 0u) << at[0] << "," << at[1];
        if (at[0] > -1000) {
            EXPECT_GT(ink, 0u) << at[0] << "," << at[1];
        }
    }
}

// Every way of looking at the surface first draws what was recorded, and
// writes through the pixel buffer keep their place among the calls.
TEST_F(KitReference, EveryReaderSeesTheCallsBeforeIt) {
    const std::vector<std::pair<const char*, std::function<uint32_t()>>> readers = {
        {"getpixel", [] { return PixelFromColor(getpixel(10, 10)); }},
        {"GetImageBuffer", [] { return GetImageBuffer()[10 * 800 + 10]; }},
        {"SurfaceCanvas", [] { return SurfaceCanvas().pixels[10 * 800 + 10]; }},
    };
    int k = 0;
    for (const auto& r : readers) {
        const COLORREF c = RGB(10 + k, 20, 30);
        ++k;
        setfillcolor(c);
        solidrectangle(0, 0, 20, 20);
        EXPECT_EQ(PendingDrawCalls(), 1u) << r.first;
        EXPECT_EQ(r.second(), PixelFromColor(c)) << r.first;
        EXPECT_EQ(PendingDrawCalls(), 0u) << r.first;
    }
    GetImageBuffer()[10 * 800 + 10] = 0x00ABCDEF;
    setfillcolor(RGB(1, 2, 3));
    solidrectangle(10, 10, 10, 10);
    EXPECT_EQ(getpixel(10, 10), RGB(1, 2, 3));
    solidrectangle(0, 0, 5, 5);
    GetImageBuffer()[10 * 800 + 10] = 0x00ABCDEF;
    EXPECT_EQ(getpixel(10, 10), ColorFromPixel(0x00ABCDEF));
    EXPECT_EQ(getpixel(5, 5), RGB(1, 2, 3));
}

}  // namespace
