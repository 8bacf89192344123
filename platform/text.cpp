// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Text for the kit calls of graphics.h: strings laid out from the glyphs of
// a glyph source (glyph_source.h): in the game the table baked at build
// time, in the tests also FreeType with the fonts it was baked from. The
// layout is the same for both, so the same glyphs give the same pixels.
//
// Costs: a string is laid out once per (text, height) into one list of
// spans relative to its box, so redrawing the same string costs one hash
// look-up, one box fill and one pass over the spans. The box is drawn
// through SurfaceTextBox, which may draw it later: a laid-out string is
// shared, so it outlives its cache entry until then.

#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/generational_cache.h"
#include "platform/glyph_source.h"
#include "platform/graphics.h"
#include "platform/utf8.h"

namespace {

// Heights outside this range are clamped: the game uses 16 to 80, and a
// bound keeps a stray huge height from asking FreeType for giant bitmaps.
constexpr int kMaxCellHeight = 1024;
// Height 0 asks for the default font height, the same as the initial font.
constexpr int kDefaultCellHeight = 16;
// Strings longer than this are laid out for each call instead of cached.
constexpr size_t kMaxCachedTextBytes = 1024;
// Laid-out strings kept per generation (see LayoutCache): at most this many
// strings and about this many bytes. Each screen draws under 40 kB of
// strings (the guide's four lines are the most); a coordinate readout takes
// about 3 kB, so counting only strings let a level's readouts hold 1.5 MB.
constexpr size_t kLayoutGeneration = 256;
constexpr size_t kLayoutGenerationBytes = 64 * 1024;

// Copies msg into the caller's buffer as one line: control characters (a
// file name may hold any) become '?', and a cut never splits a character.
void WriteError(char* error, int errorSize, const std::string& msg) {
    if (!error || errorSize <= 0) return;
    size_t cap = static_cast<size_t>(errorSize) - 1;
    size_t n = std::min(cap, msg.size());
    if (n < msg.size()) {
        while (n > 0 && (static_cast<unsigned char>(msg[n]) & 0xC0) == 0x80) --n;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(msg[i]);
        error[i] = (c < 0x20 || c == 0x7F) ? '?' : msg[i];
    }
    error[n] = '\0';
}

// ------------------------------------------------------------ layout ----

// A laid-out string: its box and the ink inside it, sorted by row and x,
// not overlapping; the spans of row r are spans[rowStart[r], rowStart[r+1]).
struct Run {
    int width = 0;
    int height = 0;
    std::vector<Span> spans;
    std::vector<uint32_t> rowStart;

    TextBox Box() const { return TextBox{width, height, spans.data(), rowStart.data()}; }
    size_t Bytes() const {
        return sizeof(Run) + spans.capacity() * sizeof(Span) +
               rowStart.capacity() * sizeof(uint32_t);
    }
};
using RunPtr = std::shared_ptr<const Run>;

// Laid-out strings in two generations (see generational_cache.h): strings
// drawn every frame stay; strings that change every frame (coordinates) age
// out. An entry weighs its key, its map node and its run's vectors.
struct RunWeight {
    size_t operator()(const std::string& key, const RunPtr& run) const {
        return sizeof(std::pair<const std::string, RunPtr>) + key.capacity() + run->Bytes();
    }
};
using LayoutCache = GenerationalCache<RunPtr, RunWeight>;

// --------------------------------------------------------------- state ----

const GlyphSource* const kBuildGlyphSource = &kBakedGlyphs;

struct TextState {
    const GlyphSource* source = kBuildGlyphSource;
    // Set by the first successful TextInit of the current source.
    bool ready = false;

    // Current font. width is kept only for setfont's signature: glyphs always
    // have the face's natural width.
    int height = kDefaultCellHeight;
    int width = 0;

    LayoutCache layouts{TurnOver::OnAdd, kLayoutGeneration, kLayoutGenerationBytes};
    std::function<void(const TextDrawn&)> drawnHook;
    std::string keyBuffer;
    bool keepLayouts = true;

    void ClearCaches() { layouts.Clear(); }
};

TextState& State() {
    static TextState state;
    return state;
}

std::string& RequiredText() {
    static std::string text;
    return text;
}

int ClampHeight(int h) {
    if (h == 0) return kDefaultCellHeight;
    if (h > kMaxCellHeight) return kMaxCellHeight;
    if (h < -kMaxCellHeight) return -kMaxCellHeight;
    return h;
}

// Lays out text at the given (clamped) height. Ink is clipped to the box:
// rows [0, cell) and columns [0, width).
Run Layout(TextState& s, const char* text, int height) {
    const GlyphMetrics m = s.source->metrics(height);
    Run run;
    run.height = m.cell;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int64_t pen = 0;
    struct Placed {
        GlyphImage glyph;
        int64_t pen;
    };
    std::vector<Placed> placed;
    while (*p) {
        char32_t cp;
        NextCodePoint(p, cp);
        const GlyphImage g = s.source->glyph(cp, height);
        if (pen + g.advance > INT_MAX) break;
        placed.push_back({g, pen});
        pen += g.advance;
    }
    run.width = static_cast<int>(pen);
    for (const Placed& pl : placed) {
        int rowOffset = m.baseline - pl.glyph.top;
        int64_t x0 = pl.pen + pl.glyph.left;
        for (size_t i = 0; i < pl.glyph.spanCount; ++i) {
            const Span& sp = pl.glyph.spans[i];
            int row = sp.y + rowOffset;
            if (row < 0 || row >= m.cell) continue;
            int64_t a = std::max<int64_t>(x0 + sp.x0, 0);
            int64_t b = std::min<int64_t>(x0 + sp.x1, run.width - 1);
            if (a > b) continue;
            run.spans.push_back(Span{row, static_cast<int32_t>(a), static_cast<int32_t>(b)});
        }
    }
    std::sort(run.spans.begin(), run.spans.end(), [](const Span& a, const Span& b) {
        return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
    });
    // Join spans that touch or overlap (neighbouring glyphs' ink).
    std::vector<Span> merged;
    merged.reserve(run.spans.size());
    for (const Span& sp : run.spans) {
        if (!merged.empty() && merged.back().y == sp.y && merged.back().x1 + 1 >= sp.x0) {
            Span& last = merged.back();
            last.x1 = std::max(last.x1, sp.x1);
        } else {
            merged.push_back(sp);
        }
    }
    run.spans = std::move(merged);
    run.rowStart.assign(static_cast<size_t>(run.height) + 1, 0);
    for (const Span& sp : run.spans) ++run.rowStart[static_cast<size_t>(sp.y) + 1];
    for (int r = 0; r < run.height; ++r) run.rowStart[r + 1] += run.rowStart[r];
    return run;
}

// The laid-out string for the current font, from the cache when possible;
// a text too long to cache is laid out for this call only. Leaves the run's
// cache key in s.keyBuffer, empty for a run not cached.
RunPtr CurrentRun(TextState& s, const char* text) {
    size_t len = std::strlen(text);
    std::string& key = s.keyBuffer;
    if (len > kMaxCachedTextBytes) {
        key.clear();
        return std::make_shared<const Run>(Layout(s, text, s.height));
    }
    key.assign(reinterpret_cast<const char*>(&s.height), sizeof s.height);
    key.append(text, len);
    if (!s.keepLayouts) return std::make_shared<const Run>(Layout(s, text, s.height));
    if (const RunPtr* hit = s.layouts.Find(key)) return *hit;
    return s.layouts.Insert(key, std::make_shared<const Run>(Layout(s, text, s.height)));
}

}  // namespace

// ------------------------------------------------------------ interface ----

void SetRequiredText(const char* utf8) { RequiredText() = utf8 ? utf8 : ""; }

void SetGlyphSource(const GlyphSource* source) {
    TextState& s = State();
    s.source = source ? source : kBuildGlyphSource;
    s.ready = false;
    s.ClearCaches();
}

bool TextInit(char* error, int errorSize) {
    TextState& s = State();
    std::string why;
    bool changed = false;
    if (!s.source->init(RequiredText().c_str(), &changed, why)) {
        WriteError(error, errorSize, why);
        return false;
    }
    if (changed || !s.ready) {
        s.ClearCaches();
        s.ready = true;
    }
    if (error && errorSize > 0) error[0] = '\0';
    return true;
}

char32_t TextFirstMissingGlyph(const char* utf8) {
    TextState& s = State();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    char32_t cp;
    while (*p) {
        NextCodePoint(p, cp);
        if (!s.ready || !s.source->has_glyph(cp)) return cp;
    }
    return 0;
}

void TextResetFont() {
    TextState& s = State();
    s.height = kDefaultCellHeight;
    s.width = 0;
}

// Every face name, "Arial" and "System" alike, draws with the glyph source's
// faces. A nonzero width is kept but ignored: glyphs always have their
// natural width.
void setfont(int height, int width, const char* face) {
    (void)face;
    TextState& s = State();
    s.height = ClampHeight(height);
    s.width = width;
}

int getfontheight() {
    TextState& s = State();
    if (!s.ready) return s.height > 0 ? s.height : -s.height;
    return s.source->metrics(s.height).cell;
}

int textheight(const char* text) {
    (void)text;
    return getfontheight();
}

int textwidth(const char* text) {
    TextState& s = State();
    if (!s.ready || !text) return 0;
    return CurrentRun(s, text)->width;
}

// Draws the opaque box textwidth x textheight at (x, y): the background
// colour, and the ink in the text colour, both as they are at this call.
// Everything drawn stays inside the box and the surface, for any x and y.
// Before a successful TextInit nothing is drawn.
void outtextxy(int x, int y, const char* text) {
    TextState& s = State();
    if (!s.ready || !text || !*text) return;
    RunPtr run = CurrentRun(s, text);
    if (run->width <= 0) return;
    const DrawState& ds = CurrentDrawState();
    const TextBox box = run->Box();
    if (s.drawnHook) s.drawnHook(TextDrawn{x, y, box.width, box.height, text, s.height, ds.textColor});
    SurfaceTextBox(x, y, box, std::move(run), PixelFromColor(ds.bkColor), PixelFromColor(ds.textColor));
}

void SetTextLayoutCache(bool on) {
    TextState& s = State();
    s.keepLayouts = on;
    s.ClearCaches();
}

std::string TextFontIdentity() {
    const TextState& s = State();
    return s.ready ? s.source->identity() : "no fonts";
}

void OnTextDrawn(std::function<void(const TextDrawn&)> hook) { State().drawnHook = std::move(hook); }
