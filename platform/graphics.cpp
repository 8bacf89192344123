// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The one window surface, the drawing state the kit keeps between calls, and
// the kit's drawing functions on top of canvas.h. The window, batch
// presentation and text live in window.cpp and text.cpp.
//
// Each drawing call becomes a Command holding its arguments and the colours
// and pen in force. While drawing is deferred (always, but for tests) the
// commands wait in a list until the pixels are looked at; then DrawRecorded
// draws them in order, unless they are the very list it drew last.
//
// A recorded circle, ring, polygon, line or rounded rectangle is kept as its
// spans relative to an origin point, in a cache keyed by the shape's size and
// pen: every shape is the same set of pixels wherever it is drawn (the
// definitions in canvas.h hold under any whole-pixel move), so the obstacles,
// rings and drones a frame draws again are filled from their spans without
// being computed again.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/generational_cache.h"
#include "platform/graphics.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr DrawState kInitialDrawState{kWhite, kWhite, kWhite, kBlack, 0, 1};

// Past this many waiting calls (or polygon points) the list is drawn, which
// bounds its memory for a program that draws without ever looking.
constexpr size_t kMaxPendingCalls = 4096;
constexpr size_t kMaxPendingPoints = size_t{1} << 20;

enum class Op : uint8_t { Fill, Rect, Circle, Ring, Polygon, Line, RoundRect, Text, Spans };

struct Command {
    Op op;
    // Surface rows the call may reach (none when top > bottom).
    int top, bottom;
    uint32_t pixel;   // fill, or the line colour of a ring or line
    uint32_t pixel2;  // fillroundrect's outline; a text box's ink
    // The call's arguments. Polygon: offset into points and point count.
    // Text: x, y and the index into texts. Spans: the origin x, y and the
    // index into shapes.
    int a[7];
};

// A shape's spans by row, with their horizontal extent.
struct SpanList {
    std::vector<Span> spans;
    int32_t minX = 0;
    int32_t maxX = -1;
};

// Shapes' spans by size and pen, in two generations that turn over only in
// TrimShapes, between passes, when no recorded call refers to a shape by
// address any more. A generation is full at 1024 shapes or 2^18 spans
// (about 3 MB).
struct SpanCount {
    size_t operator()(const std::string&, const std::unique_ptr<const SpanList>& shape) const {
        return shape->spans.size();
    }
};
using ShapeCache = GenerationalCache<std::unique_ptr<const SpanList>, SpanCount>;

// The shapes asked for since the last DrawRecorded, in order, remembered for
// the next pass: a frame asks for the same shapes in the same order as the
// one before, and the n-th request is checked against the n-th of then
// before the cache is searched.
struct ShapeRequest {
    std::string key;
    const SpanList* spans;
};

struct TextCall {
    TextBox box;
    // Keeps the box's spans alive until the call is drawn.
    std::shared_ptr<const void> owner;
};

// A list of recorded calls: the calls, and the polygon points, text boxes
// and shapes they refer to by index.
struct CallList {
    std::vector<Command> commands;
    std::vector<int> points;
    std::vector<TextCall> texts;
    std::vector<const SpanList*> shapes;

    void Clear() {
        commands.clear();
        points.clear();
        texts.clear();
        shapes.clear();
    }
    void Swap(CallList& other) {
        commands.swap(other.commands);
        points.swap(other.points);
        texts.swap(other.texts);
        shapes.swap(other.shapes);
    }
};

// Everything the kit keeps between calls, but the surface's pixels.
struct Graphics {
    DrawState draw = kInitialDrawState;
    bool deferred = true;
    bool shapeSpans = true;
    CallList pending;
    ShapeCache shapeCache{TurnOver::OnRequest, 1024, size_t{1} << 18};
    std::string keyBuffer;
    std::vector<ShapeRequest> requests;
    size_t nextRequest = 0;
    // The list DrawRecorded drew last, kept so that a pass recording the
    // same calls again (a menu redrawn with nothing moving) is not drawn
    // twice. That is exact: every call paints its pixels opaquely, so
    // drawing a list over its own result changes nothing. lastValid says
    // the surface still holds that result: no direct writer has had the
    // surface since.
    CallList last;
    bool lastValid = false;
    // Counts changes of the surface's pixels (see SurfaceVersion); handedOut
    // is set for good once GetImageBuffer has given the buffer away.
    uint64_t version = 0;
    bool handedOut = false;
};

uint32_t g_surface[kSurfaceWidth * kSurfaceHeight];
const Canvas g_canvas{g_surface, kSurfaceWidth, kSurfaceHeight, kSurfaceWidth};
Graphics g;

uint32_t LinePixel() { return PixelFromColor(g.draw.lineColor); }
uint32_t FillPixel() { return PixelFromColor(g.draw.fillColor); }

// Rows [y0, y1] cut to the surface; empty (top > bottom) when they miss it.
void SetRows(Command& c, int64_t y0, int64_t y1) {
    c.top = static_cast<int>(std::max<int64_t>(y0, 0));
    c.bottom = static_cast<int>(std::min<int64_t>(y1, kSurfaceHeight - 1));
    if (y0 > y1 || y1 < 0 || y0 >= kSurfaceHeight) {
        c.top = 1;
        c.bottom = 0;
    }
}

Command NewCommand(Op op, int64_t y0, int64_t y1) {
    Command c{};
    c.op = op;
    SetRows(c, y0, y1);
    return c;
}

int64_t Pen(int thickness) { return std::min<int64_t>(std::max(thickness, 1), 65536); }

void Replay(const Canvas& canvas, const Command& c, const CallList& list) {
    const int* a = c.a;
    switch (c.op) {
        case Op::Fill: CanvasFill(canvas, c.pixel); break;
        case Op::Rect: CanvasFillRect(canvas, a[0], a[1], a[2], a[3], c.pixel); break;
        case Op::Circle: CanvasFillCircle(canvas, a[0], a[1], a[2], c.pixel); break;
        case Op::Ring: CanvasRing(canvas, a[0], a[1], a[2], a[3], c.pixel); break;
        case Op::Polygon: CanvasFillPolygon(canvas, list.points.data() + a[0], a[1], c.pixel); break;
        case Op::Line: CanvasLine(canvas, a[0], a[1], a[2], a[3], a[4], c.pixel); break;
        case Op::RoundRect:
            CanvasFillRoundRect(canvas, a[0], a[1], a[2], a[3], a[4], a[5], c.pixel);
            CanvasRoundRectOutline(canvas, a[0], a[1], a[2], a[3], a[4], a[5], a[6], c.pixel2);
            break;
        case Op::Text: {
            const TextCall& text = list.texts[static_cast<size_t>(a[2])];
            CanvasTextBox(canvas, a[0], a[1], text.box, c.pixel, c.pixel2);
            break;
        }
        case Op::Spans: {
            const SpanList& shape = *list.shapes[static_cast<size_t>(a[2])];
            CanvasFillSpans(canvas, a[0], a[1], shape.spans.data(), shape.spans.data() + shape.spans.size(),
                            shape.minX, shape.maxX, c.pixel);
            break;
        }
    }
}

// Between passes, with no recorded call left: lets the shape cache turn a
// generation over. Shapes it drops may be those of the last drawn list or
// of the remembered requests, which are then forgotten.
void TrimShapes() {
    g.nextRequest = 0;
    if (!g.shapeCache.TurnIfFull()) return;
    g.lastValid = false;
    g.last.shapes.clear();
    g.requests.clear();
}

// The surface is about to be written by something other than DrawRecorded.
void SurfaceWritten() {
    g.lastValid = false;
    ++g.version;
}

bool SameCommand(const Command& p, const Command& q) {
    return p.op == q.op && p.top == q.top && p.bottom == q.bottom && p.pixel == q.pixel && p.pixel2 == q.pixel2 &&
           std::equal(std::begin(p.a), std::end(p.a), std::begin(q.a));
}

// Whether the waiting calls are those drawn last. Texts and shapes compare
// by the data they draw, which both lists keep alive: the same run or span
// list is the same pixels; an equal one made anew merely counts as
// different.
bool SameAsLastDrawn() {
    const CallList& now = g.pending;
    const CallList& last = g.last;
    if (!g.lastValid || g.handedOut) return false;
    if (now.commands.size() != last.commands.size() || now.points != last.points ||
        now.texts.size() != last.texts.size() || now.shapes != last.shapes)
        return false;
    for (size_t i = 0; i < now.texts.size(); ++i) {
        const TextCall& p = now.texts[i];
        const TextCall& q = last.texts[i];
        if (p.owner != q.owner || p.box.width != q.box.width ||
            p.box.height != q.box.height || p.box.spans != q.box.spans || p.box.rowStart != q.box.rowStart)
            return false;
    }
    return std::equal(now.commands.begin(), now.commands.end(), last.commands.begin(), SameCommand);
}

// Whether c paints every pixel of the surface, hiding all drawn before it.
bool CoversSurface(const Command& c) {
    const int* a = c.a;
    if (c.op == Op::Fill) return true;
    return c.op == Op::Rect && std::min(a[0], a[2]) <= 0 && std::max(a[0], a[2]) >= kSurfaceWidth - 1 &&
           std::min(a[1], a[3]) <= 0 && std::max(a[1], a[3]) >= kSurfaceHeight - 1;
}

// Draws the waiting calls in order, from the last one that paints the whole
// surface (a menu clears the surface and then paints its background over
// all of it).
void DrawRecorded() {
    const std::vector<Command>& calls = g.pending.commands;
    if (calls.empty()) return;
    if (!SameAsLastDrawn()) {
        size_t from = calls.size() - 1;
        while (from > 0 && !CoversSurface(calls[from])) --from;
        for (size_t i = from; i < calls.size(); ++i) Replay(g_canvas, calls[i], g.pending);
        ++g.version;
        g.last.Swap(g.pending);
        g.lastValid = true;
    }
    g.pending.Clear();
    TrimShapes();
}

// Shapes reaching at most this far from their origin are kept as spans;
// they are computed on a canvas of 2 * kShapeReach + 1 pixels a side with
// the origin in its middle, so nothing of them is clipped.
constexpr int64_t kShapeReach = 1024;

class SpanCollector : public SpanSink {
public:
    explicit SpanCollector(SpanList& out) : out_(out) {}
    void Add(const Span& s) override {
        constexpr int32_t k = static_cast<int32_t>(kShapeReach);
        out_.spans.push_back(Span{s.y - k, s.x0 - k, s.x1 - k});
    }

private:
    SpanList& out_;
};

void AppendKey(std::string& key, int64_t v) {
    const int32_t w = static_cast<int32_t>(v);
    key.append(reinterpret_cast<const char*>(&w), sizeof w);
}

// The spans of a one-colour part of a call: `part` 0 is the call itself, or
// a rounded rectangle's fill; 1 is a rounded rectangle's outline. The
// call's coordinates are taken relative to (ox, oy), each within
// kShapeReach of it (the caller checked).
std::unique_ptr<const SpanList> NewShapeSpans(const Command& c, int part, const int* rel, const int* pts, int ox,
                                              int oy);

const SpanList* ShapeSpans(const Command& c, int part, int ox, int oy) {
    const int* a = c.a;
    // Relative arguments, in the primitive's order.
    int rel[7] = {};
    int n = 0;
    const int* pts = c.op == Op::Polygon ? g.pending.points.data() + a[0] : nullptr;
    switch (c.op) {
        case Op::Circle: rel[2] = a[2], n = 3; break;
        case Op::Ring: rel[2] = a[2], rel[3] = a[3], n = 4; break;
        case Op::Line: rel[2] = a[2] - ox, rel[3] = a[3] - oy, rel[4] = a[4], n = 5; break;
        case Op::RoundRect:
            rel[2] = a[2] - ox, rel[3] = a[3] - oy, rel[4] = a[4], rel[5] = a[5], rel[6] = a[6];
            n = part == 0 ? 6 : 7;
            break;
        case Op::Polygon: break;
        default: return nullptr;
    }
    // The key: the part, then the relative arguments or points, as 32-bit
    // words (every value is within kShapeReach of the origin or a pen).
    std::string& key = g.keyBuffer;
    int32_t words[8] = {static_cast<int32_t>(c.op) * 2 + part};
    for (int i = 0; i < n; ++i) words[i + 1] = rel[i];
    key.assign(reinterpret_cast<const char*>(words), sizeof(int32_t) * static_cast<size_t>(n + 1));
    if (c.op == Op::Polygon)
        for (int i = 0; i < a[1]; ++i) {
            AppendKey(key, int64_t{pts[2 * i]} - ox);
            AppendKey(key, int64_t{pts[2 * i + 1]} - oy);
        }
    const size_t request = g.nextRequest++;
    if (request < g.requests.size() && g.requests[request].key == key) return g.requests[request].spans;
    const std::unique_ptr<const SpanList>* cached = g.shapeCache.Find(key);
    const SpanList* found =
        cached ? cached->get() : g.shapeCache.Insert(key, NewShapeSpans(c, part, rel, pts, ox, oy)).get();
    if (request < g.requests.size()) {
        g.requests[request].key = key;
        g.requests[request].spans = found;
    } else {
        g.requests.push_back(ShapeRequest{key, found});
    }
    return found;
}

// Computes the spans ShapeSpans did not find cached.
std::unique_ptr<const SpanList> NewShapeSpans(const Command& c, int part, const int* rel, const int* pts, int ox,
                                              int oy) {
    const int* a = c.a;
    auto spans = std::make_unique<SpanList>();
    SpanCollector collector(*spans);
    constexpr int kSide = static_cast<int>(2 * kShapeReach + 1);
    Canvas sink{nullptr, kSide, kSide, kSide};
    sink.sink = &collector;
    const int k = static_cast<int>(kShapeReach);
    switch (c.op) {
        case Op::Circle: CanvasFillCircle(sink, k, k, rel[2], c.pixel); break;
        case Op::Ring: CanvasRing(sink, k, k, rel[2], rel[3], c.pixel); break;
        case Op::Line: CanvasLine(sink, k, k, rel[2] + k, rel[3] + k, rel[4], c.pixel); break;
        case Op::RoundRect:
            if (part == 0)
                CanvasFillRoundRect(sink, k, k, rel[2] + k, rel[3] + k, rel[4], rel[5], c.pixel);
            else
                CanvasRoundRectOutline(sink, k, k, rel[2] + k, rel[3] + k, rel[4], rel[5], rel[6], c.pixel2);
            break;
        case Op::Polygon: {
            std::vector<int> moved(pts, pts + 2 * static_cast<size_t>(a[1]));
            for (size_t i = 0; i < moved.size(); i += 2) {
                moved[i] += k - ox;
                moved[i + 1] += k - oy;
            }
            CanvasFillPolygon(sink, moved.data(), a[1], c.pixel);
            break;
        }
        default: break;
    }
    // Spans of one colour may come in any order and overlap; drawing wants
    // them by row.
    std::stable_sort(spans->spans.begin(), spans->spans.end(),
                     [](const Span& p, const Span& q) { return p.y < q.y; });
    if (!spans->spans.empty()) {
        spans->minX = spans->spans.front().x0;
        spans->maxX = spans->spans.front().x1;
    }
    for (const Span& s : spans->spans) {
        spans->minX = std::min(spans->minX, s.x0);
        spans->maxX = std::max(spans->maxX, s.x1);
    }
    return spans;
}

// Records one part of a shape as its spans placed at (ox, oy).
void RecordSpans(const SpanList* spans, int ox, int oy, uint32_t pixel) {
    if (spans->spans.empty()) return;
    Command s{};
    s.op = Op::Spans;
    SetRows(s, int64_t{spans->spans.front().y} + oy, int64_t{spans->spans.back().y} + oy);
    if (s.top > s.bottom) return;
    s.pixel = pixel;
    s.a[0] = ox;
    s.a[1] = oy;
    s.a[2] = static_cast<int>(g.pending.shapes.size());
    g.pending.shapes.push_back(spans);
    g.pending.commands.push_back(s);
}

// Records c as the spans of its shape placed at its origin (ox, oy) when
// its extent [minX, maxX] x [minY, maxY] lies within kShapeReach of the
// origin; false when it is to be recorded as a call instead.
bool SubmitAsSpans(const Command& c, int ox, int oy, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
    if (!g.deferred || !g.shapeSpans || c.top > c.bottom) return false;
    if (minX < ox - kShapeReach || maxX > ox + kShapeReach || minY < oy - kShapeReach || maxY > oy + kShapeReach)
        return false;
    RecordSpans(ShapeSpans(c, 0, ox, oy), ox, oy, c.pixel);
    if (c.op == Op::RoundRect) RecordSpans(ShapeSpans(c, 1, ox, oy), ox, oy, c.pixel2);
    if (c.op == Op::Polygon) g.pending.points.resize(static_cast<size_t>(c.a[0]));
    if (g.pending.commands.size() >= kMaxPendingCalls) DrawRecorded();
    return true;
}

// Draws the call now, or records it for DrawRecorded. A polygon's points
// and a text's box are already at the end of the pending list's points
// and texts.
void Submit(const Command& c) {
    if (!g.deferred) {
        SurfaceWritten();
        Replay(g_canvas, c, g.pending);
        g.pending.Clear();
        return;
    }
    if (c.top > c.bottom) {
        // Off the surface: nothing to draw, nothing to keep.
        if (c.op == Op::Polygon) g.pending.points.resize(static_cast<size_t>(c.a[0]));
        if (c.op == Op::Text) g.pending.texts.pop_back();
        return;
    }
    g.pending.commands.push_back(c);
    if (g.pending.commands.size() >= kMaxPendingCalls || g.pending.points.size() >= kMaxPendingPoints) DrawRecorded();
}

}  // namespace

const Canvas& SurfaceCanvas() {
    DrawRecorded();
    SurfaceWritten();
    return g_canvas;
}
const uint32_t* FinishedSurface() {
    DrawRecorded();
    return g_surface;
}
void ReleaseSurface() { g.handedOut = false; }
uint64_t SurfaceVersion() {
    if (g.handedOut) ++g.version;
    return g.version;
}
DrawState& CurrentDrawState() { return g.draw; }
void ResetDrawState() { g.draw = kInitialDrawState; }

void SetDeferredDrawing(bool on) {
    DrawRecorded();
    g.deferred = on;
}
size_t PendingDrawCalls() { return g.pending.commands.size(); }
void SetShapeSpans(bool on) {
    DrawRecorded();
    g.shapeSpans = on;
}

void setcolor(COLORREF c) {
    g.draw.lineColor = c;
    g.draw.textColor = c;
}
void setlinecolor(COLORREF c) { g.draw.lineColor = c; }
void setfillcolor(COLORREF c) { g.draw.fillColor = c; }
void settextcolor(COLORREF c) { g.draw.textColor = c; }
void setlinestyle(int style, int thickness, const uint32_t*, int) {
    g.draw.lineStyle = style;
    g.draw.lineThickness = thickness;
}

COLORREF getlinecolor() { return g.draw.lineColor; }
COLORREF getfillcolor() { return g.draw.fillColor; }
COLORREF gettextcolor() { return g.draw.textColor; }
int getlinestyle() { return g.draw.lineStyle; }
int getlinethickness() { return g.draw.lineThickness; }

void cleardevice() {
    Command c = NewCommand(Op::Fill, 0, kSurfaceHeight - 1);
    c.pixel = PixelFromColor(g.draw.bkColor);
    Submit(c);
}

void solidrectangle(int left, int top, int right, int bottom) {
    Command c = NewCommand(Op::Rect, std::min(top, bottom), std::max(top, bottom));
    c.pixel = FillPixel();
    c.a[0] = left;
    c.a[1] = top;
    c.a[2] = right;
    c.a[3] = bottom;
    Submit(c);
}

void fillroundrect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    // The outline's pen reaches (pen - 1) / 2 rows beyond the rectangle.
    const int64_t grow = (Pen(g.draw.lineThickness) - 1) / 2;
    Command c = NewCommand(Op::RoundRect, int64_t{std::min(top, bottom)} - grow, int64_t{std::max(top, bottom)} + grow);
    c.pixel = FillPixel();
    c.pixel2 = LinePixel();
    c.a[0] = left;
    c.a[1] = top;
    c.a[2] = right;
    c.a[3] = bottom;
    c.a[4] = ellipseWidth;
    c.a[5] = ellipseHeight;
    c.a[6] = g.draw.lineThickness;
    if (!SubmitAsSpans(c, left, top, int64_t{std::min(left, right)} - grow, int64_t{std::min(top, bottom)} - grow,
                       int64_t{std::max(left, right)} + grow, int64_t{std::max(top, bottom)} + grow))
        Submit(c);
}

void circle(int x, int y, int radius) {
    const int64_t outer = int64_t{radius} + (Pen(g.draw.lineThickness) - 1) / 2;
    Command c = radius < 0 ? NewCommand(Op::Ring, 1, 0) : NewCommand(Op::Ring, y - outer, y + outer);
    c.pixel = LinePixel();
    c.a[0] = x;
    c.a[1] = y;
    c.a[2] = radius;
    c.a[3] = g.draw.lineThickness;
    if (!SubmitAsSpans(c, x, y, x - outer, y - outer, x + outer, y + outer)) Submit(c);
}

void solidcircle(int x, int y, int radius) {
    Command c = radius < 0 ? NewCommand(Op::Circle, 1, 0)
                           : NewCommand(Op::Circle, int64_t{y} - radius, int64_t{y} + radius);
    c.pixel = FillPixel();
    c.a[0] = x;
    c.a[1] = y;
    c.a[2] = radius;
    if (!SubmitAsSpans(c, x, y, int64_t{x} - radius, int64_t{y} - radius, int64_t{x} + radius, int64_t{y} + radius))
        Submit(c);
}

void solidpolygon(const POINT* points, int count) {
    if (points == nullptr || count < 3) return;
    int64_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<int64_t>(minX, points[i].x);
        maxX = std::max<int64_t>(maxX, points[i].x);
        minY = std::min<int64_t>(minY, points[i].y);
        maxY = std::max<int64_t>(maxY, points[i].y);
    }
    Command c = NewCommand(Op::Polygon, minY, maxY);
    c.pixel = FillPixel();
    c.a[0] = static_cast<int>(g.pending.points.size());
    c.a[1] = count;
    // The canvas takes a flat x, y array.
    for (int i = 0; i < count; ++i) {
        g.pending.points.push_back(points[i].x);
        g.pending.points.push_back(points[i].y);
    }
    if (!SubmitAsSpans(c, points[0].x, points[0].y, minX, minY, maxX, maxY)) Submit(c);
}

void line(int x1, int y1, int x2, int y2) {
    // A pen wider than one pixel reaches at most its width beyond the ends.
    const int64_t pen = Pen(g.draw.lineThickness);
    const int64_t reach = pen == 1 ? 0 : pen;
    Command c = NewCommand(Op::Line, std::min(y1, y2) - reach, std::max(y1, y2) + reach);
    c.pixel = LinePixel();
    c.a[0] = x1;
    c.a[1] = y1;
    c.a[2] = x2;
    c.a[3] = y2;
    c.a[4] = g.draw.lineThickness;
    if (!SubmitAsSpans(c, x1, y1, std::min(x1, x2) - reach, std::min(y1, y2) - reach, std::max(x1, x2) + reach,
                       std::max(y1, y2) + reach))
        Submit(c);
}

void SurfaceTextBox(int x, int y, const TextBox& box, std::shared_ptr<const void> owner, uint32_t background,
                    uint32_t ink) {
    Command c = box.width <= 0 || box.height <= 0 ? NewCommand(Op::Text, 1, 0)
                                                  : NewCommand(Op::Text, y, int64_t{y} + box.height - 1);
    c.pixel = background;
    c.pixel2 = ink;
    c.a[0] = x;
    c.a[1] = y;
    c.a[2] = static_cast<int>(g.pending.texts.size());
    g.pending.texts.push_back(TextCall{box, std::move(owner)});
    Submit(c);
}

COLORREF getpixel(int x, int y) {
    if (x < 0 || y < 0 || x >= kSurfaceWidth || y >= kSurfaceHeight) return 0;
    DrawRecorded();
    return ColorFromPixel(g_surface[y * kSurfaceWidth + x]);
}

uint32_t* GetImageBuffer() {
    DrawRecorded();
    SurfaceWritten();
    g.handedOut = true;
    return g_surface;
}
int getwidth() { return kSurfaceWidth; }
int getheight() { return kSurfaceHeight; }
