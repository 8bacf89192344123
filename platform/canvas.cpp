// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Span rasteriser behind the kit's primitives. Every shape is computed row by
// row as at most two horizontal spans (circles, rings, rounded rectangles,
// capsules) or a sorted list of crossings (polygons); rows and spans are
// clipped through ClipRect and filled with a 32-bit fill. Row extents come from exact
// integer arithmetic (64- or 128-bit), so the pixel sets are exactly the ones
// canvas.h defines, for any int argument.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

#if defined(__SSE2__) && !defined(QELVARO_PLAIN_PIXELS)
#include <emmintrin.h>
#define QELVARO_SSE2_PIXELS 1
#endif

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// Long spans: wmemset where wchar_t is a 32-bit word (glibc, emscripten),
// else (Windows, where it is 16 bits) the compiler's own fill loop.
inline void LibraryFill(uint32_t* p, uint32_t pixel, size_t n) {
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pixel), n);
    } else {
        std::fill_n(p, n, pixel);
    }
}

// Pens wider than this are drawn at this width: it keeps every product of
// the capsule and outline arithmetic inside 128 bits.
constexpr int64_t kMaxPen = 1 << 16;

int64_t ClampPen(int thickness) {
    if (thickness < 1) return 1;
    return std::min<int64_t>(thickness, kMaxPen);
}

// Spans of kLibraryFill words or more go to LibraryFill, which the C library
// runs with the CPU's widest stores. Shorter ones, such as the rows of
// obstacles and 2-pixel rings, most of a frame's spans, are stored inline
// (with SSE2, in a few 16-byte stores chosen by length class, the last ones
// overlapping): a row costs no call and at most one loop. WebAssembly's C
// library fills words one at a time, and Windows' has no 32-bit word fill
// (its wchar_t is 16 bits; LibraryFill's plain loop made the level-3 frame
// a third slower there), so on both the inline stores do all.
#if defined(__EMSCRIPTEN__) || defined(_WIN32)
constexpr int64_t kLibraryFill = INT64_MAX;
#else
constexpr int64_t kLibraryFill = 256;
#endif
#if QELVARO_SSE2_PIXELS
inline void Store4(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void Store16(uint32_t* p, __m128i v) {
    Store4(p, v);
    Store4(p + 4, v);
    Store4(p + 8, v);
    Store4(p + 12, v);
}
inline void FillWords(uint32_t* p, int64_t n, uint32_t pixel) {
    if (n < 4) {
        if (n <= 0) return;
        p[0] = pixel;
        p[n >> 1] = pixel;
        p[n - 1] = pixel;
        return;
    }
    const __m128i v = _mm_set1_epi32(static_cast<int>(pixel));
    if (n <= 8) {
        Store4(p, v);
        Store4(p + n - 4, v);
        return;
    }
    if (n <= 16) {
        Store4(p, v);
        Store4(p + 4, v);
        Store4(p + n - 8, v);
        Store4(p + n - 4, v);
        return;
    }
    if (n <= 32) {
        Store16(p, v);
        Store16(p + n - 16, v);
        return;
    }
    if (n >= kLibraryFill) {
        LibraryFill(p, pixel, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i + 16 < n; i += 16) Store16(p + i, v);
    Store16(p + n - 16, v);
}
#else
inline void FillWords(uint32_t* p, int64_t n, uint32_t pixel) {
    if (n >= kLibraryFill) {
        LibraryFill(p, pixel, static_cast<size_t>(n));
        return;
    }
    for (int64_t i = 0; i < n; ++i) p[i] = pixel;
}
#endif

// Brings a 128-bit coordinate into ClipRect's 64-bit range; anything that
// far out is off the canvas either way.
int64_t Saturate(i128 v) {
    return v < INT64_MIN ? INT64_MIN : v > INT64_MAX ? INT64_MAX : static_cast<int64_t>(v);
}

// Fills [x0, x1] of row y, all three possibly outside the canvas; nothing
// when x0 > x1 (an empty span, not reversed corners).
inline void FillSpan(const Canvas& c, int64_t y, i128 x0, i128 x1, uint32_t pixel) {
    if (x0 > x1) return;
    int a, top, b, bottom;
    if (!ClipRect(c, Saturate(x0), y, Saturate(x1), y, &a, &top, &b, &bottom)) return;
    if (c.sink) {
        c.sink->Add(Span{top, a, b});
        return;
    }
    FillWords(c.pixels + static_cast<int64_t>(top) * c.pitch + a, b - a + 1, pixel);
}

// Rounds n / d (d > 0) down and up. 128-bit division is a library call, so
// operands that fit in 64 bits (all on-screen geometry) divide natively.
i128 FloorDiv(i128 n, i128 d) {
    if (n >= INT32_MIN && n <= INT32_MAX && d <= INT32_MAX) {
        const int32_t n32 = static_cast<int32_t>(n), d32 = static_cast<int32_t>(d);
        int32_t q = n32 / d32;
        if (n32 % d32 != 0 && n32 < 0) --q;
        return q;
    }
    if (n >= INT64_MIN && n <= INT64_MAX && d <= INT64_MAX) {
        const int64_t n64 = static_cast<int64_t>(n), d64 = static_cast<int64_t>(d);
        int64_t q = n64 / d64;
        if (n64 % d64 != 0 && n64 < 0) --q;
        return q;
    }
    i128 q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}
i128 CeilDiv(i128 n, i128 d) { return -FloorDiv(-n, d); }

// Largest s with s * s <= v.
uint64_t ISqrt(u128 v) {
    if (v < (uint64_t{1} << 52)) {
        // A double holds v exactly; its root is off by at most one.
        const uint64_t v64 = static_cast<uint64_t>(v);
        uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<double>(v64)));
        if (s * s > v64) --s;
        if ((s + 1) * (s + 1) <= v64) ++s;
        return s;
    }
    uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
    while (static_cast<u128>(s) * s > v) --s;
    while (static_cast<u128>(s + 1) * (s + 1) <= v) ++s;
    return s;
}

// Rows of the canvas that [y0, y1] covers; false when none (or y0 > y1).
bool ClipRows(const Canvas& c, i128 y0, i128 y1, int64_t* r0, int64_t* r1) {
    if (y0 > y1) return false;
    int left, top, right, bottom;
    if (!ClipRect(c, INT64_MIN, Saturate(y0), INT64_MAX, Saturate(y1), &left, &top, &right, &bottom))
        return false;
    *r0 = top;
    *r1 = bottom;
    return true;
}

// Half-widths of the rows of the disc {dx^2 + dy^2 <= R^2 + R}, asked for
// row after row: each answer starts from the previous one and steps, so a
// disc costs a few multiplications per row; a square root only where the
// width jumps (the top rows of a large disc). R is at most 2^31 + 2^15, so
// every square fits in 64 bits.
class DiscRows {
public:
    explicit DiscRows(int64_t R) : lim_(R < 0 ? 0 : static_cast<uint64_t>(R) * R + R), empty_(R < 0) {}

    // -1 when row dy misses the disc.
    int64_t HalfWidth(int64_t dy) {
        const uint64_t d2 = static_cast<uint64_t>(dy) * static_cast<uint64_t>(dy);
        if (empty_ || d2 > lim_) return w_ = -1;
        const uint64_t rem = lim_ - d2;
        if (w_ >= 0) {
            uint64_t w = static_cast<uint64_t>(w_);
            for (int step = 0; step < 4; ++step) {
                if (w * w > rem)
                    --w;
                else if ((w + 1) * (w + 1) <= rem)
                    ++w;
                else
                    return w_ = static_cast<int64_t>(w);
            }
        }
        return w_ = static_cast<int64_t>(ISqrt(rem));
    }

private:
    uint64_t lim_;
    bool empty_;
    int64_t w_ = -1;
};

// One row of a rounded rectangle (see canvas.h): the x-span of row y of
// the rectangle [l, r] x [t, b] (normalised, l <= r, t <= b) whose corners
// are cut by an ew x eh ellipse (already clamped to the rectangle's size).
// False when the row is outside.
bool RoundRectRow(int64_t l, int64_t t, int64_t r, int64_t b, int64_t ew, int64_t eh, int64_t y,
                  int64_t* x0, int64_t* x1) {
    if (y < t || y > b) return false;
    *x0 = l;
    *x1 = r;
    if (ew <= 0 || eh <= 0) return true;
    // Doubled coordinates: pixel centre 2y + 1, corner ellipse centre row
    // 2t + eh (top) or 2b + 2 - eh (bottom).
    i128 dY = static_cast<i128>(2 * t + eh) - (2 * y + 1);
    if (dY <= 0) dY = static_cast<i128>(2 * y + 1) - (2 * b + 2 - eh);
    if (dY <= 0) return true;
    i128 k;
    if (ew < (1 << 15) && eh < (1 << 15)) {
        // Every product below 2^60: native 64-bit division.
        const uint64_t ew2 = static_cast<uint64_t>(ew) * ew, eh2 = static_cast<uint64_t>(eh) * eh;
        k = ISqrt(ew2 * (eh2 - static_cast<uint64_t>(dY * dY)) / eh2);
    } else {
        const u128 ew2 = static_cast<u128>(ew) * ew, eh2 = static_cast<u128>(eh) * eh;
        k = ISqrt(ew2 * (eh2 - static_cast<u128>(dY * dY)) / eh2);
    }
    // Leftmost x with 2l + ew - (2x + 1) <= k.
    const i128 left = std::max<i128>(l, CeilDiv(static_cast<i128>(2 * l) + ew - 1 - k, 2));
    *x0 = static_cast<int64_t>(left);
    *x1 = static_cast<int64_t>(static_cast<i128>(l) + r - left);
    return *x0 <= *x1;
}

// Clamps an ellipse size to the rectangle's extent (w = right - left + 1).
int64_t ClampEllipse(int64_t e, int64_t w) { return e < 0 ? 0 : std::min(e, w); }

}  // namespace

namespace {

// Fills the clipped rectangle [x0, x1] x [y0, y1]; whole rows of a canvas
// without padding are one run.
void FillClipped(const Canvas& c, int x0, int y0, int x1, int y1, uint32_t pixel) {
    if (c.sink) {
        for (int y = y0; y <= y1; ++y) c.sink->Add(Span{y, x0, x1});
        return;
    }
    if (x0 == 0 && x1 == c.width - 1 && c.pitch == c.width) {
        FillWords(c.pixels + static_cast<int64_t>(y0) * c.pitch, static_cast<int64_t>(y1 - y0 + 1) * c.width,
                  pixel);
        return;
    }
    for (int y = y0; y <= y1; ++y)
        FillWords(c.pixels + static_cast<int64_t>(y) * c.pitch + x0, x1 - x0 + 1, pixel);
}

}  // namespace

void CanvasFill(const Canvas& c, uint32_t pixel) {
    int x0, y0, x1, y1;
    if (!ClipRect(c, INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, &x0, &y0, &x1, &y1)) return;
    FillClipped(c, x0, y0, x1, y1, pixel);
}

void CanvasFillRect(const Canvas& c, int left, int top, int right, int bottom, uint32_t pixel) {
    int x0, y0, x1, y1;
    if (!ClipRect(c, left, top, right, bottom, &x0, &y0, &x1, &y1)) return;
    FillClipped(c, x0, y0, x1, y1, pixel);
}

void CanvasTextBox(const Canvas& c, int x, int y, const TextBox& box, uint32_t background, uint32_t ink) {
    if (box.width <= 0 || box.height <= 0 || c.sink) return;
    int bx0, by0, bx1, by1;
    if (!ClipRect(c, x, y, int64_t{x} + box.width - 1, int64_t{y} + box.height - 1, &bx0, &by0, &bx1, &by1))
        return;
    // The visible part of the box in box coordinates: columns [lo, hi).
    // Rows are addressed from bx0, never from the box's column 0, which may
    // lie outside the buffer.
    const int lo = static_cast<int>(int64_t{bx0} - x);
    const int hi = static_cast<int>(int64_t{bx1} - x) + 1;
    const int firstRow = static_cast<int>(int64_t{by0} - y);
    const int lastRow = static_cast<int>(int64_t{by1} - y);
    for (int r = firstRow; r <= lastRow; ++r) {
        uint32_t* row = c.pixels + static_cast<int64_t>(by0 + (r - firstRow)) * c.pitch + bx0;
        FillWords(row, hi - lo, background);
        for (uint32_t i = box.rowStart[r], end = box.rowStart[r + 1]; i < end; ++i) {
            const Span& sp = box.spans[i];
            const int a = std::max(sp.x0, lo);
            const int b = std::min(sp.x1 + 1, hi);
            if (a < b) FillWords(row + (a - lo), b - a, ink);
        }
    }
}

void CanvasFillSpans(const Canvas& canvas, int dx, int dy, const Span* begin, const Span* end, int32_t minX,
                     int32_t maxX, uint32_t pixel) {
    if (begin == end) return;
    // A local copy: the pixel stores cannot change it, so its bounds stay in
    // registers across the spans.
    const Canvas c = canvas;
    // The moved shape's bounds, cut by the clip: unchanged means every span
    // lies inside, and the spans are filled without being clipped one by one.
    const int64_t left = int64_t{minX} + dx, right = int64_t{maxX} + dx;
    const int64_t top = int64_t{begin->y} + dy, bottom = int64_t{(end - 1)->y} + dy;
    int a0, y0, a1, y1;
    if (minX > maxX || !ClipRect(c, left, top, right, bottom, &a0, &y0, &a1, &y1)) return;
    if (!c.sink && a0 == left && a1 == right && y0 == top && y1 == bottom) {
        for (const Span* p = begin; p != end; ++p)
            FillWords(c.pixels + ((p->y + int64_t{dy}) * c.pitch + dx + p->x0), int64_t{p->x1} - p->x0 + 1, pixel);
        return;
    }
    for (const Span* p = begin; p != end; ++p)
        FillSpan(c, p->y + int64_t{dy}, i128{p->x0} + dx, i128{p->x1} + dx, pixel);
}

void CanvasFillCircle(const Canvas& c, int cx, int cy, int r, uint32_t pixel) {
    if (r < 0) return;
    int64_t y0, y1;
    if (!ClipRows(c, static_cast<i128>(cy) - r, static_cast<i128>(cy) + r, &y0, &y1)) return;
    DiscRows disc(r);
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t w = disc.HalfWidth(y - cy);
        if (w >= 0) FillSpan(c, y, static_cast<i128>(cx) - w, static_cast<i128>(cx) + w, pixel);
    }
}

void CanvasRing(const Canvas& c, int cx, int cy, int r, int thickness, uint32_t pixel) {
    if (r < 0) return;
    const int64_t pen = ClampPen(thickness);
    const int64_t outer = r + (pen - 1) / 2;
    const int64_t inner = outer - pen;
    int64_t y0, y1;
    if (!ClipRows(c, static_cast<i128>(cy) - outer, static_cast<i128>(cy) + outer, &y0, &y1)) return;
    DiscRows outerRows(outer), innerRows(inner);
    for (int64_t y = y0; y <= y1; ++y) {
        const int64_t wo = outerRows.HalfWidth(y - cy);
        const int64_t wi = innerRows.HalfWidth(y - cy);
        if (wo < 0) continue;
        if (wi < 0) {
            FillSpan(c, y, static_cast<i128>(cx) - wo, static_cast<i128>(cx) + wo, pixel);
        } else {
            FillSpan(c, y, static_cast<i128>(cx) - wo, static_cast<i128>(cx) - wi - 1, pixel);
            FillSpan(c, y, static_cast<i128>(cx) + wi + 1, static_cast<i128>(cx) + wo, pixel);
        }
    }
}

namespace {

template <typename T>
T FloorDivT(T n, T d) {
    return static_cast<T>(FloorDiv(n, d));
}

// Scanline fill of rows y0..y1 (already clipped), with T wide enough for
// the edge arithmetic: int64_t when every coordinate is small, __int128
// otherwise. Each edge walks its exact crossing x = xTop + q + r / den down
// the rows (one division when it first becomes active, additions after).
template <typename T>
void PolygonRows(const Canvas& c, const int* xy, int64_t count, int64_t y0, int64_t y1, uint32_t pixel) {
    struct Edge {
        int64_t yMin, yMax;  // crossings on rows yMin .. yMax - 1 (half-open rule)
        int64_t xTop, xBottom;
        T dx, den, stepQ, stepR;
        int64_t row;  // row q and r hold for; yMin - 1 before the first
        T q, r;       // floor and remainder of (row - yMin) * dx / den
    };
    struct Crossing {
        T whole, r, den;  // x = whole + r / den, 0 <= r < den
    };
    // Small polygons stay on the stack.
    Edge smallEdges[16];
    Crossing smallXs[16];
    std::vector<Edge> largeEdges;
    std::vector<Crossing> largeXs;
    Edge* edges = smallEdges;
    Crossing* xs = smallXs;
    if (count > 16) {
        largeEdges.resize(static_cast<size_t>(count));
        largeXs.resize(static_cast<size_t>(count));
        edges = largeEdges.data();
        xs = largeXs.data();
    }
    size_t edgeCount = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t j = i + 1 == count ? 0 : i + 1;
        const int64_t ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * j], by = xy[2 * j + 1];
        if (ay == by) {
            // Horizontal edges lie on the boundary: drawn whole.
            if (ay >= y0 && ay <= y1) FillSpan(c, ay, std::min(ax, bx), std::max(ax, bx), pixel);
            continue;
        }
        Edge& e = edges[edgeCount++];
        const bool down = ay < by;
        e.yMin = down ? ay : by;
        e.yMax = down ? by : ay;
        e.xTop = down ? ax : bx;
        e.xBottom = down ? bx : ax;
        e.dx = static_cast<T>(e.xBottom) - e.xTop;
        e.den = static_cast<T>(e.yMax) - e.yMin;
        e.stepQ = FloorDivT<T>(e.dx, e.den);
        e.stepR = e.dx - e.stepQ * e.den;
        e.row = e.yMin - 1;
        // The edge's lower end vertex is on the boundary but owned by no
        // crossing.
        if (e.yMax >= y0 && e.yMax <= y1) FillSpan(c, e.yMax, e.xBottom, e.xBottom, pixel);
    }
    auto before = [](const Crossing& a, const Crossing& b) {
        return a.whole != b.whole ? a.whole < b.whole : a.r * b.den < b.r * a.den;
    };
    for (int64_t y = y0; y <= y1; ++y) {
        size_t n = 0;
        for (size_t k = 0; k < edgeCount; ++k) {
            Edge& e = edges[k];
            if (y < e.yMin || y >= e.yMax) continue;
            if (e.row + 1 == y && e.row >= e.yMin) {
                e.q += e.stepQ;
                e.r += e.stepR;
                if (e.r >= e.den) {
                    e.r -= e.den;
                    ++e.q;
                }
            } else {
                const T num = static_cast<T>(y - e.yMin) * e.dx;
                e.q = FloorDivT<T>(num, e.den);
                e.r = num - e.q * e.den;
            }
            e.row = y;
            xs[n++] = {static_cast<T>(e.xTop) + e.q, e.r, e.den};
        }
        if (n == 2) {
            // The common row of the game's convex shapes.
            const Crossing& a = before(xs[1], xs[0]) ? xs[1] : xs[0];
            const Crossing& b = &a == &xs[0] ? xs[1] : xs[0];
            FillSpan(c, y, a.whole + (a.r != 0 ? 1 : 0), b.whole, pixel);
            continue;
        }
        if (n <= 8) {
            for (size_t k = 1; k < n; ++k)
                for (size_t m = k; m > 0 && before(xs[m], xs[m - 1]); --m) std::swap(xs[m], xs[m - 1]);
        } else {
            std::sort(xs, xs + n, before);
        }
        for (size_t k = 0; k + 1 < n; k += 2)
            FillSpan(c, y, xs[k].whole + (xs[k].r != 0 ? 1 : 0), xs[k + 1].whole, pixel);
    }
}

}  // namespace

void CanvasFillPolygon(const Canvas& c, const int* xy, int count, uint32_t pixel) {
    if (xy == nullptr || count < 3) return;
    int64_t minY = xy[1], maxY = xy[1], maxAbs = 0;
    for (int64_t i = 0; i < count; ++i) {
        minY = std::min<int64_t>(minY, xy[2 * i + 1]);
        maxY = std::max<int64_t>(maxY, xy[2 * i + 1]);
        maxAbs = std::max<int64_t>({maxAbs, std::llabs(xy[2 * i]), std::llabs(xy[2 * i + 1])});
    }
    int64_t y0, y1;
    if (!ClipRows(c, minY, maxY, &y0, &y1)) return;
    // Below 2^18 every product of the edge walk stays under 2^40.
    if (maxAbs < (1 << 18) && c.height < (1 << 18))
        PolygonRows<int64_t>(c, xy, count, y0, y1, pixel);
    else
        PolygonRows<i128>(c, xy, count, y0, y1, pixel);
}

namespace {

// The thin line of canvas.h. Works in (u, v) = (major, minor) axis
// coordinates from the end with the smaller u, stepping the exact rounding
// incrementally from the first visible u.
void ThinLine(const Canvas& c, int x1, int y1, int x2, int y2, uint32_t pixel) {
    const bool steep = std::llabs(static_cast<int64_t>(y2) - y1) > std::llabs(static_cast<int64_t>(x2) - x1);
    // Work in (u, v) = (major, minor) coordinates.
    int64_t ua = steep ? y1 : x1, va = steep ? x1 : y1;
    int64_t ub = steep ? y2 : x2, vb = steep ? x2 : y2;
    if (ua > ub) {
        std::swap(ua, ub);
        std::swap(va, vb);
    }
    const int64_t du = ub - ua, dv = vb - va;  // du >= |dv|
    // The canvas columns (rows, for a steep line) the line spans.
    int left, top, right, bottom;
    if (!ClipRect(c, steep ? INT64_MIN : ua, steep ? ua : INT64_MIN, steep ? INT64_MAX : ub, steep ? ub : INT64_MAX,
                  &left, &top, &right, &bottom))
        return;
    const int64_t u0 = steep ? top : left, u1 = steep ? bottom : right;
    auto plot = [&](int64_t u, int64_t v) {
        if (steep)
            FillSpan(c, u, v, v, pixel);
        else
            FillSpan(c, v, u, u, pixel);
    };
    if (du == 0) {
        plot(u0, va);
        return;
    }
    // v(u) = va + ceil((2 (u - ua) dv - du) / (2 du)); q, rem track that
    // quotient and its remainder rem = q * 2du - numerator in [0, 2du).
    const i128 den = 2 * static_cast<i128>(du);
    const i128 num = 2 * static_cast<i128>(u0 - ua) * dv - du;
    i128 q = CeilDiv(num, den);
    int64_t rem = static_cast<int64_t>(q * den - num);
    int64_t v = va + static_cast<int64_t>(q);
    const int64_t step = 2 * dv, den64 = 2 * du;
    for (int64_t u = u0; u <= u1; ++u) {
        plot(u, v);
        rem -= step;
        if (rem < 0) {
            rem += den64;
            ++v;
        } else if (rem >= den64) {
            rem -= den64;
            --v;
        }
    }
}

// Integers x with lo <= k x + c0 <= hi (as far as k's sign allows).
void LinearRange(i128 k, i128 c0, i128 lo, i128 hi, i128* x0, i128* x1) {
    if (k < 0) {
        // lo <= k x + c0 <= hi  <=>  -hi <= -k x - c0 <= -lo
        k = -k;
        c0 = -c0;
        std::swap(lo, hi);
        lo = -lo;
        hi = -hi;
    }
    if (k > 0) {
        *x0 = std::max(*x0, CeilDiv(lo - c0, k));
        *x1 = std::min(*x1, FloorDiv(hi - c0, k));
    } else if (c0 < lo || c0 > hi) {
        *x1 = *x0 - 1;
    }
}

}  // namespace

void CanvasLine(const Canvas& c, int x1, int y1, int x2, int y2, int thickness, uint32_t pixel) {
    const int64_t t = ClampPen(thickness);
    if (t == 1) {
        ThinLine(c, x1, y1, x2, y2, pixel);
        return;
    }
    // Doubled coordinates: pixel (x, y) stands at (2x + e, 2y + e), the
    // segment at A = 2(x1, y1), B = 2(x2, y2); a pixel is painted when its
    // point lies closer than t to the segment.
    const int64_t e = t % 2 == 0 ? 1 : 0;
    const i128 ax = 2 * static_cast<i128>(x1), ay = 2 * static_cast<i128>(y1);
    const i128 bx = 2 * static_cast<i128>(x2), by = 2 * static_cast<i128>(y2);
    const i128 dx = bx - ax, dy = by - ay;
    const i128 len2 = dx * dx + dy * dy;
    const i128 t2 = static_cast<i128>(t) * t;
    // |cross| <= m  <=>  cross^2 < t^2 len2.
    const i128 m = len2 > 0 ? static_cast<i128>(ISqrt(static_cast<u128>(t2 * len2 - 1))) : 0;
    int64_t r0, r1;
    if (!ClipRows(c, std::min(y1, y2) - t, static_cast<int64_t>(std::max(y1, y2)) + t, &r0, &r1)) return;
    for (int64_t y = r0; y <= r1; ++y) {
        const i128 py = 2 * static_cast<i128>(y) + e;
        i128 lo = 0, hi = -1;  // hull of the pieces found so far
        auto add = [&](i128 a, i128 b) {
            if (a > b) return;
            if (lo > hi) {
                lo = a;
                hi = b;
            } else {
                lo = std::min(lo, a);
                hi = std::max(hi, b);
            }
        };
        // Round caps: |2x + e - px| <= w with w^2 < t^2 - (py - qy)^2.
        for (int end = 0; end < 2; ++end) {
            const i128 qx = end ? bx : ax, qy = end ? by : ay;
            const i128 d = py - qy;
            if (d * d >= t2) continue;
            const i128 w = ISqrt(static_cast<u128>(t2 - d * d - 1));
            add(CeilDiv(qx - e - w, 2), FloorDiv(qx - e + w, 2));
        }
        // Body: |cross(D, P - A)| <= m and 0 <= (P - A) . D <= len2, both
        // linear in x since P = (2x + e, py).
        if (len2 > 0) {
            i128 x0 = static_cast<i128>(INT64_MIN) * 4, x1r = static_cast<i128>(INT64_MAX) * 4;
            LinearRange(-2 * dy, dx * (py - ay) - dy * (e - ax), -m, m, &x0, &x1r);
            LinearRange(2 * dx, dx * (e - ax) + dy * (py - ay), 0, len2, &x0, &x1r);
            add(x0, x1r);
        }
        if (lo <= hi) FillSpan(c, y, lo, hi, pixel);
    }
}

void CanvasFillRoundRect(const Canvas& c, int left, int top, int right, int bottom,
                         int ellipseWidth, int ellipseHeight, uint32_t fill) {
    const int64_t l = std::min(left, right), r = std::max(left, right);
    const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    const int64_t ew = ClampEllipse(ellipseWidth, r - l + 1), eh = ClampEllipse(ellipseHeight, b - t + 1);
    int64_t y0, y1;
    if (!ClipRows(c, t, b, &y0, &y1)) return;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t x0, x1;
        if (RoundRectRow(l, t, r, b, ew, eh, y, &x0, &x1)) FillSpan(c, y, x0, x1, fill);
    }
}

void CanvasRoundRectOutline(const Canvas& c, int left, int top, int right, int bottom,
                            int ellipseWidth, int ellipseHeight, int thickness, uint32_t pixel) {
    const int64_t pen = ClampPen(thickness);
    const int64_t grow = (pen - 1) / 2;
    // Outer shape: the rectangle grown by the pen's outer part; inner: the
    // outer one shrunk by the whole pen.
    const int64_t ol = static_cast<int64_t>(std::min(left, right)) - grow;
    const int64_t orr = static_cast<int64_t>(std::max(left, right)) + grow;
    const int64_t ot = static_cast<int64_t>(std::min(top, bottom)) - grow;
    const int64_t ob = static_cast<int64_t>(std::max(top, bottom)) + grow;
    const int64_t oew = ClampEllipse(std::max(ellipseWidth, 0) + 2 * grow, orr - ol + 1);
    const int64_t oeh = ClampEllipse(std::max(ellipseHeight, 0) + 2 * grow, ob - ot + 1);
    const int64_t il = ol + pen, ir = orr - pen, it = ot + pen, ib = ob - pen;
    const bool hasInner = il <= ir && it <= ib;
    const int64_t iew = hasInner ? ClampEllipse(oew - 2 * pen, ir - il + 1) : 0;
    const int64_t ieh = hasInner ? ClampEllipse(oeh - 2 * pen, ib - it + 1) : 0;
    int64_t y0, y1;
    if (!ClipRows(c, ot, ob, &y0, &y1)) return;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t x0, x1, i0, i1;
        if (!RoundRectRow(ol, ot, orr, ob, oew, oeh, y, &x0, &x1)) continue;
        if (hasInner && RoundRectRow(il, it, ir, ib, iew, ieh, y, &i0, &i1)) {
            FillSpan(c, y, x0, i0 - 1, pixel);
            FillSpan(c, y, i1 + 1, x1, pixel);
        } else {
            FillSpan(c, y, x0, x1, pixel);
        }
    }
}
