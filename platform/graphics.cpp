// The one window surface, the drawing state the kit keeps between calls, and
// the kit's drawing functions on top of canvas.h. The window, batch
// presentation and text live in window.cpp and text.cpp.
//
// Each drawing call becomes a Command holding its arguments and the colours
// and pen in force. While drawing is deferred (always, but for tests) the
// commands wait in a list until the pixels are looked at; then DrawRecorded
// sorts them into bands of kBandRows rows and draws band after band, so the
// band stays in the cache while every call reaching it is drawn.
//
// A recorded circle, ring, polygon, line or rounded rectangle is kept as its
// spans relative to an origin point, in a cache keyed by the shape's size and
// pen: every shape is the same set of pixels wherever it is drawn (the
// definitions in canvas.h hold under any whole-pixel move), so the obstacles,
// rings and drones a frame draws again are filled from their spans without
// being computed again.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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

// 32 rows of 800 words: 100 KB, held in the second-level cache while the
// band is drawn. Narrower bands fit the first-level cache but repeat each
// call's per-band set-up more often, which costs more than they save.
constexpr int kBandRows = 32;
constexpr int kBands = (kSurfaceHeight + kBandRows - 1) / kBandRows;
// Past this many waiting calls (or polygon points) the list is drawn, which
// bounds its memory for a program that draws without ever looking.
constexpr size_t kMaxPendingCalls = 4096;
constexpr size_t kMaxPendingPoints = size_t{1} << 20;

enum class Op : uint8_t { Fill, Rect, Circle, Ring, Polygon, Line, RoundRect, Text, Spans };

struct Command {
    Op op;
    // Surface rows the call may reach, and the rows it paints over their
    // whole width (none when coverTop > coverBottom).
    int top, bottom;
    int coverTop, coverBottom;
    uint32_t pixel;   // fill, or the line colour of a ring or line
    uint32_t pixel2;  // fillroundrect's outline; a text box's ink
    // The call's arguments. Polygon: offset into g_points and point count.
    // Text: x, y and the index into g_texts. Spans: the origin x, y and the
    // index into g_shapes.
    int a[7];
};

// A shape's spans by row, with their horizontal extent.
struct SpanList {
    std::vector<ShapeSpan> spans;
    int32_t minX = 0;
    int32_t maxX = -1;
};

// Shapes' spans in two generations, as the text cache keeps strings: a hit
// in the older one moves the entry to the current one; a full current one
// (in shapes or in spans, about 3 MB) becomes the older one, dropping the
// previous older one. A shape stays where it is while it is cached, so
// recorded calls refer to it by address; generations turn over only in
// Trim, which DrawRecorded calls when no recorded call is left.
class ShapeCache {
public:
    const SpanList* Find(const std::string& key) {
        auto it = current_.find(key);
        if (it != current_.end()) return it->second.get();
        auto old = older_.find(key);
        if (old == older_.end()) return nullptr;
        std::unique_ptr<const SpanList> spans = std::move(old->second);
        older_.erase(old);
        return Insert(key, std::move(spans));
    }
    const SpanList* Insert(const std::string& key, std::unique_ptr<const SpanList> spans) {
        currentSpans_ += spans->spans.size();
        return current_.emplace(key, std::move(spans)).first->second.get();
    }
    // True when shapes were dropped: addresses handed out may now dangle.
    bool Trim() {
        if (current_.size() < kGeneration && currentSpans_ < kGenerationSpans) return false;
        const bool dropping = !older_.empty();
        older_ = std::move(current_);
        current_ = Map();
        currentSpans_ = 0;
        return dropping;
    }

private:
    static constexpr size_t kGeneration = 1024;
    static constexpr size_t kGenerationSpans = size_t{1} << 18;
    using Map = std::unordered_map<std::string, std::unique_ptr<const SpanList>>;
    Map current_;
    Map older_;
    size_t currentSpans_ = 0;
};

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
    std::shared_ptr<const void> owner;
    // The box's finished pixels, when kept (see TextImages).
    std::shared_ptr<const std::vector<uint32_t>> image;
};

// Text boxes drawn again and again in their colours (the heads-up display's
// captions, the menus' labels) are kept as finished pixels, drawn as one
// copy a row instead of a background fill and a fill per ink span. A box is
// kept from its second request on; a readout that changes every frame is
// never kept. Entries hold the laid-out string, so its address keys nothing
// else while they live; past kMaxEntries or kMaxBytes all are dropped. The
// heads-up display's captions take about 50 kB; big titles are not kept.
class TextImages {
public:
    std::shared_ptr<const std::vector<uint32_t>> Find(const TextBox& box, const std::shared_ptr<const void>& owner,
                                                      uint32_t background, uint32_t ink) {
        if (!owner || int64_t{box.width} * box.height > kMaxBoxPixels) return nullptr;
        const Key key{owner.get(), background, ink};
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            if (entries_.size() >= kMaxEntries) Clear();
            entries_.emplace(key, Entry{owner, nullptr});
            return nullptr;
        }
        Entry& entry = it->second;
        if (!entry.image) {
            const size_t pixels = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
            if (bytes_ + pixels * sizeof(uint32_t) > kMaxBytes) {
                Clear();
                return nullptr;
            }
            auto image = std::make_shared<std::vector<uint32_t>>(pixels);
            const Canvas canvas{image->data(), box.width, box.height, box.width};
            CanvasTextBox(canvas, 0, 0, box, background, ink);
            bytes_ += pixels * sizeof(uint32_t);
            entry.image = std::move(image);
        }
        return entry.image;
    }

private:
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxBytes = 64 * 1024;
    static constexpr int64_t kMaxBoxPixels = 8 * 1024;
    struct Key {
        const void* owner;
        uint32_t background, ink;
        bool operator==(const Key& o) const {
            return owner == o.owner && background == o.background && ink == o.ink;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.owner) ^ (size_t{k.background} * 0x9E3779B97F4A7C15ull) ^ k.ink;
        }
    };
    struct Entry {
        std::shared_ptr<const void> owner;
        std::shared_ptr<const std::vector<uint32_t>> image;
    };
    void Clear() {
        entries_.clear();
        bytes_ = 0;
    }
    std::unordered_map<Key, Entry, KeyHash> entries_;
    size_t bytes_ = 0;
};

bool g_deferred = true;
std::vector<Command> g_commands;
std::vector<int> g_points;
std::vector<TextCall> g_texts;
std::vector<const SpanList*> g_shapes;
ShapeCache g_shapeCache;
TextImages g_textImages;
std::string g_keyBuffer;
std::vector<ShapeRequest> g_requests;
size_t g_nextRequest = 0;
std::vector<uint32_t> g_bandStart;  // kBands + 1 offsets into g_bandCalls
std::vector<uint32_t> g_bandFill;
std::vector<uint32_t> g_bandCalls;  // command indices, band after band
std::vector<const ShapeSpan*> g_spanCursor;  // per recorded call: its next span

// The list DrawRecorded drew last, kept so that a pass recording the same
// calls again (a menu redrawn with nothing moving) is not drawn twice. That
// is exact: every call paints its pixels opaquely, so drawing a list over
// its own result changes nothing. g_lastValid says the surface still holds
// that result: no direct writer has had the surface since.
std::vector<Command> g_lastCommands;
std::vector<int> g_lastPoints;
std::vector<TextCall> g_lastTexts;
std::vector<const SpanList*> g_lastShapes;
bool g_lastValid = false;
// Counts changes of the surface's pixels (see SurfaceVersion); g_handedOut
// is set for good once GetImageBuffer has given the buffer away.
uint64_t g_version = 0;
bool g_handedOut = false;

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
    c.coverTop = 1;
    c.coverBottom = 0;
    return c;
}

int64_t Pen(int thickness) { return std::min<int64_t>(std::max(thickness, 1), 65536); }

void Replay(const Canvas& canvas, const Command& c) {
    const int* a = c.a;
    switch (c.op) {
        case Op::Fill: CanvasFill(canvas, c.pixel); break;
        case Op::Rect: CanvasFillRect(canvas, a[0], a[1], a[2], a[3], c.pixel); break;
        case Op::Circle: CanvasFillCircle(canvas, a[0], a[1], a[2], c.pixel); break;
        case Op::Ring: CanvasRing(canvas, a[0], a[1], a[2], a[3], c.pixel); break;
        case Op::Polygon: CanvasFillPolygon(canvas, g_points.data() + a[0], a[1], c.pixel); break;
        case Op::Line: CanvasLine(canvas, a[0], a[1], a[2], a[3], a[4], c.pixel); break;
        case Op::RoundRect:
            CanvasFillRoundRect(canvas, a[0], a[1], a[2], a[3], a[4], a[5], c.pixel);
            CanvasRoundRectOutline(canvas, a[0], a[1], a[2], a[3], a[4], a[5], a[6], c.pixel2);
            break;
        case Op::Text: {
            const TextCall& text = g_texts[static_cast<size_t>(a[2])];
            if (text.image)
                CanvasImage(canvas, a[0], a[1], text.box.width, text.box.height, text.image->data());
            else
                CanvasTextBox(canvas, a[0], a[1], text.box, c.pixel, c.pixel2);
            break;
        }
        case Op::Spans:
            // Only recorded calls are spans, and DrawRecorded fills them
            // band by band with each shape's cursor.
            break;
    }
}

void ClearRecorded() {
    g_commands.clear();
    g_points.clear();
    g_texts.clear();
    g_shapes.clear();
}

// Between passes, with no recorded call left: lets the shape cache turn a
// generation over. Shapes it drops may be those of the last drawn list or
// of the remembered requests, which are then forgotten.
void TrimShapes() {
    g_nextRequest = 0;
    if (!g_shapeCache.Trim()) return;
    g_lastValid = false;
    g_lastShapes.clear();
    g_requests.clear();
}

// The surface is about to be written by something other than DrawRecorded.
void SurfaceWritten() {
    g_lastValid = false;
    ++g_version;
}

bool SameCommand(const Command& p, const Command& q) {
    return p.op == q.op && p.top == q.top && p.bottom == q.bottom && p.coverTop == q.coverTop &&
           p.coverBottom == q.coverBottom && p.pixel == q.pixel && p.pixel2 == q.pixel2 &&
           std::equal(std::begin(p.a), std::end(p.a), std::begin(q.a));
}

// Whether the waiting calls are those drawn last. Texts and shapes compare
// by the cached data they draw: the same run or span list is the same
// pixels; an equal one rebuilt after eviction merely counts as different.
bool SameAsLastDrawn() {
    if (!g_lastValid || g_handedOut) return false;
    if (g_commands.size() != g_lastCommands.size() || g_points != g_lastPoints ||
        g_texts.size() != g_lastTexts.size() || g_shapes != g_lastShapes)
        return false;
    for (size_t i = 0; i < g_texts.size(); ++i) {
        const TextBox& p = g_texts[i].box;
        const TextBox& q = g_lastTexts[i].box;
        if (g_texts[i].owner != g_lastTexts[i].owner || p.width != q.width || p.height != q.height ||
            p.spans != q.spans || p.rowStart != q.rowStart)
            return false;
    }
    return std::equal(g_commands.begin(), g_commands.end(), g_lastCommands.begin(), SameCommand);
}

// Draws every waiting call, band by band. In each band the calls run in
// their order, from the last one that paints the whole band: what lies
// under it would be painted over anyway.
void DrawRecorded() {
    if (g_commands.empty()) return;
    if (SameAsLastDrawn()) {
        ClearRecorded();
        TrimShapes();
        return;
    }
    g_bandStart.assign(kBands + 1, 0);
    for (const Command& c : g_commands)
        for (int b = c.top / kBandRows; b <= c.bottom / kBandRows; ++b) ++g_bandStart[static_cast<size_t>(b) + 1];
    for (size_t b = 0; b < kBands; ++b) g_bandStart[b + 1] += g_bandStart[b];
    g_bandCalls.resize(g_bandStart[kBands]);
    g_bandFill.assign(g_bandStart.begin(), g_bandStart.end() - 1);
    for (size_t i = 0; i < g_commands.size(); ++i) {
        const Command& c = g_commands[i];
        for (int b = c.top / kBandRows; b <= c.bottom / kBandRows; ++b)
            g_bandCalls[g_bandFill[static_cast<size_t>(b)]++] = static_cast<uint32_t>(i);
    }
    // Each shape's spans are walked down the bands from its first one.
    g_spanCursor.assign(g_commands.size(), nullptr);
    for (size_t i = 0; i < g_commands.size(); ++i)
        if (g_commands[i].op == Op::Spans) g_spanCursor[i] = g_shapes[static_cast<size_t>(g_commands[i].a[2])]->spans.data();
    Canvas band = g_canvas;
    for (int b = 0; b < kBands; ++b) {
        band.clipTop = b * kBandRows;
        band.clipBottom = std::min(band.clipTop + kBandRows, kSurfaceHeight) - 1;
        const uint32_t first = g_bandStart[static_cast<size_t>(b)], end = g_bandStart[static_cast<size_t>(b) + 1];
        uint32_t from = first;
        for (uint32_t k = end; k > first; --k) {
            const Command& c = g_commands[g_bandCalls[k - 1]];
            if (c.coverTop <= band.clipTop && c.coverBottom >= band.clipBottom) {
                from = k - 1;
                break;
            }
        }
        for (uint32_t k = from; k < end; ++k) {
            const uint32_t i = g_bandCalls[k];
            const Command& c = g_commands[i];
            if (c.op != Op::Spans) {
                Replay(band, c);
                continue;
            }
            const SpanList& shape = *g_shapes[static_cast<size_t>(c.a[2])];
            CanvasFillSpanRun(band, c.a[0], c.a[1], &g_spanCursor[i], shape.spans.data() + shape.spans.size(),
                              shape.minX, shape.maxX, c.pixel);
        }
    }
    ++g_version;
    g_lastCommands.swap(g_commands);
    g_lastPoints.swap(g_points);
    g_lastTexts.swap(g_texts);
    g_lastShapes.swap(g_shapes);
    g_lastValid = true;
    ClearRecorded();
    TrimShapes();
}

// Shapes reaching at most this far from their origin are kept as spans;
// they are computed on a canvas of 2 * kShapeReach + 1 pixels a side with
// the origin in its middle, so nothing of them is clipped.
constexpr int64_t kShapeReach = 1024;

class SpanCollector : public SpanSink {
public:
    explicit SpanCollector(SpanList& out) : out_(out) {}
    void Add(int y, int x0, int x1) override {
        out_.spans.push_back(ShapeSpan{static_cast<int32_t>(y - kShapeReach), static_cast<int32_t>(x0 - kShapeReach),
                                 static_cast<int32_t>(x1 - kShapeReach)});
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
    const int* pts = c.op == Op::Polygon ? g_points.data() + a[0] : nullptr;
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
    std::string& key = g_keyBuffer;
    int32_t words[8] = {static_cast<int32_t>(c.op) * 2 + part};
    for (int i = 0; i < n; ++i) words[i + 1] = rel[i];
    key.assign(reinterpret_cast<const char*>(words), sizeof(int32_t) * static_cast<size_t>(n + 1));
    if (c.op == Op::Polygon)
        for (int i = 0; i < a[1]; ++i) {
            AppendKey(key, int64_t{pts[2 * i]} - ox);
            AppendKey(key, int64_t{pts[2 * i + 1]} - oy);
        }
    const size_t request = g_nextRequest++;
    if (request < g_requests.size() && g_requests[request].key == key) return g_requests[request].spans;
    const SpanList* found = g_shapeCache.Find(key);
    if (!found) found = g_shapeCache.Insert(key, NewShapeSpans(c, part, rel, pts, ox, oy));
    if (request < g_requests.size()) {
        g_requests[request].key = key;
        g_requests[request].spans = found;
    } else {
        g_requests.push_back(ShapeRequest{key, found});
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
                     [](const ShapeSpan& p, const ShapeSpan& q) { return p.y < q.y; });
    if (!spans->spans.empty()) {
        spans->minX = spans->spans.front().x0;
        spans->maxX = spans->spans.front().x1;
    }
    for (const ShapeSpan& s : spans->spans) {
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
    s.coverTop = 1;
    s.coverBottom = 0;
    if (s.top > s.bottom) return;
    s.pixel = pixel;
    s.a[0] = ox;
    s.a[1] = oy;
    s.a[2] = static_cast<int>(g_shapes.size());
    g_shapes.push_back(spans);
    g_commands.push_back(s);
}

// Records c as the spans of its shape placed at its origin (ox, oy) when
// its extent [minX, maxX] x [minY, maxY] lies within kShapeReach of the
// origin; false when it is to be recorded as a call instead.
bool SubmitAsSpans(const Command& c, int ox, int oy, int64_t minX, int64_t minY, int64_t maxX, int64_t maxY) {
    if (!g_deferred || c.top > c.bottom) return false;
    if (minX < ox - kShapeReach || maxX > ox + kShapeReach || minY < oy - kShapeReach || maxY > oy + kShapeReach)
        return false;
    RecordSpans(ShapeSpans(c, 0, ox, oy), ox, oy, c.pixel);
    if (c.op == Op::RoundRect) RecordSpans(ShapeSpans(c, 1, ox, oy), ox, oy, c.pixel2);
    if (c.op == Op::Polygon) g_points.resize(static_cast<size_t>(c.a[0]));
    if (g_commands.size() >= kMaxPendingCalls) DrawRecorded();
    return true;
}

// Draws the call now, or records it for DrawRecorded. A polygon's points
// and a text's box are already at the end of g_points and g_texts.
void Submit(const Command& c) {
    if (!g_deferred) {
        SurfaceWritten();
        Replay(g_canvas, c);
        ClearRecorded();
        return;
    }
    if (c.top > c.bottom) {
        // Off the surface: nothing to draw, nothing to keep.
        if (c.op == Op::Polygon) g_points.resize(static_cast<size_t>(c.a[0]));
        if (c.op == Op::Text) g_texts.pop_back();
        return;
    }
    g_commands.push_back(c);
    if (g_commands.size() >= kMaxPendingCalls || g_points.size() >= kMaxPendingPoints) DrawRecorded();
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
void ReleaseSurface() { g_handedOut = false; }
uint64_t SurfaceVersion() {
    if (g_handedOut) ++g_version;
    return g_version;
}
DrawState& CurrentDrawState() { return g_state; }
void ResetDrawState() { g_state = DrawState{kWhite, kWhite, kWhite, kBlack, 0, 1}; }

void SetDeferredDrawing(bool on) {
    DrawRecorded();
    g_deferred = on;
}
size_t PendingDrawCalls() { return g_commands.size(); }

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

void cleardevice() {
    Command c = NewCommand(Op::Fill, 0, kSurfaceHeight - 1);
    c.coverTop = c.top;
    c.coverBottom = c.bottom;
    c.pixel = PixelFromColor(g_state.bkColor);
    Submit(c);
}

void solidrectangle(int left, int top, int right, int bottom) {
    Command c = NewCommand(Op::Rect, std::min(top, bottom), std::max(top, bottom));
    if (std::min(left, right) <= 0 && std::max(left, right) >= kSurfaceWidth - 1) {
        c.coverTop = c.top;
        c.coverBottom = c.bottom;
    }
    c.pixel = FillPixel();
    c.a[0] = left;
    c.a[1] = top;
    c.a[2] = right;
    c.a[3] = bottom;
    Submit(c);
}

void fillroundrect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    // The outline's pen reaches (pen - 1) / 2 rows beyond the rectangle.
    const int64_t grow = (Pen(g_state.lineThickness) - 1) / 2;
    Command c = NewCommand(Op::RoundRect, int64_t{std::min(top, bottom)} - grow, int64_t{std::max(top, bottom)} + grow);
    c.pixel = FillPixel();
    c.pixel2 = LinePixel();
    c.a[0] = left;
    c.a[1] = top;
    c.a[2] = right;
    c.a[3] = bottom;
    c.a[4] = ellipseWidth;
    c.a[5] = ellipseHeight;
    c.a[6] = g_state.lineThickness;
    if (!SubmitAsSpans(c, left, top, int64_t{std::min(left, right)} - grow, int64_t{std::min(top, bottom)} - grow,
                       int64_t{std::max(left, right)} + grow, int64_t{std::max(top, bottom)} + grow))
        Submit(c);
}

void circle(int x, int y, int radius) {
    const int64_t outer = int64_t{radius} + (Pen(g_state.lineThickness) - 1) / 2;
    Command c = radius < 0 ? NewCommand(Op::Ring, 1, 0) : NewCommand(Op::Ring, y - outer, y + outer);
    c.pixel = LinePixel();
    c.a[0] = x;
    c.a[1] = y;
    c.a[2] = radius;
    c.a[3] = g_state.lineThickness;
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
    c.a[0] = static_cast<int>(g_points.size());
    c.a[1] = count;
    // The canvas takes a flat x, y array.
    for (int i = 0; i < count; ++i) {
        g_points.push_back(points[i].x);
        g_points.push_back(points[i].y);
    }
    if (!SubmitAsSpans(c, points[0].x, points[0].y, minX, minY, maxX, maxY)) Submit(c);
}

void line(int x1, int y1, int x2, int y2) {
    // A pen wider than one pixel reaches at most its width beyond the ends.
    const int64_t pen = Pen(g_state.lineThickness);
    const int64_t reach = pen == 1 ? 0 : pen;
    Command c = NewCommand(Op::Line, std::min(y1, y2) - reach, std::max(y1, y2) + reach);
    c.pixel = LinePixel();
    c.a[0] = x1;
    c.a[1] = y1;
    c.a[2] = x2;
    c.a[3] = y2;
    c.a[4] = g_state.lineThickness;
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
    c.a[2] = static_cast<int>(g_texts.size());
    std::shared_ptr<const std::vector<uint32_t>> image;
    if (g_deferred && c.top <= c.bottom) image = g_textImages.Find(box, owner, background, ink);
    g_texts.push_back(TextCall{box, std::move(owner), std::move(image)});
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
    g_handedOut = true;
    return g_surface;
}
int getwidth() { return kSurfaceWidth; }
int getheight() { return kSurfaceHeight; }
