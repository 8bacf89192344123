// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The glyph source for builds without FreeType and fontconfig: the glyphs of
// the game's texts at the heights it draws them, as bake_glyphs rendered them
// with the desktop's FreeType source, compiled in from the table file named
// by QELVARO_GLYPH_TABLE_FILE (the CMake cache variable QELVARO_GLYPH_TABLE).
// The same glyphs through the same layout give the desktop's pixels.
//
// The first TextInit unpacks the table into one span array and a map from
// (height, character) to its image; a character or height the table lacks
// draws nothing.

#include "platform/glyph_source.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/utf8.h"

namespace {

#ifndef QELVARO_GLYPH_TABLE_FILE
#error "QELVARO_GLYPH_TABLE_FILE names the table bake_glyphs wrote"
#endif
// Defines kTableIdentity, kTableHeights, kTableCodes, kTableGlyphs and
// kTableSpans (see tools/bake_glyphs.cpp).
#include QELVARO_GLYPH_TABLE_FILE

// The table's arrays agree: as many codes and glyphs as the heights
// count, as many spans as the glyphs count.
constexpr bool TableAgrees() {
    size_t glyphs = 0;
    for (size_t h = 3; h < std::size(kTableHeights); h += 4) glyphs += kTableHeights[h];
    size_t spans = 0;
    for (size_t g = 3; g < std::size(kTableGlyphs); g += 4) spans += kTableGlyphs[g];
    return std::size(kTableHeights) % 4 == 0 && std::size(kTableGlyphs) == glyphs * 4 &&
           std::size(kTableCodes) == glyphs && std::size(kTableSpans) == spans * 3;
}
static_assert(TableAgrees(), "the glyph table's arrays disagree: bake it again with bake_glyphs");

struct BakedState {
    bool unpacked = false;
    std::vector<Span> spans;
    std::unordered_map<int, GlyphMetrics> metrics;     // by requested height
    std::unordered_map<uint64_t, GlyphImage> glyphs;   // (height, character)
    std::unordered_set<char32_t> chars;                // at any height
};

BakedState& State() {
    static BakedState state;
    return state;
}

uint64_t Key(int height, char32_t cp) {
    return (uint64_t{static_cast<uint32_t>(height)} << 32) | cp;
}

void Unpack(BakedState& s) {
    s.spans.reserve(std::size(kTableSpans) / 3);
    for (size_t i = 0; i < std::size(kTableSpans); i += 3) {
        s.spans.push_back(Span{kTableSpans[i], kTableSpans[i + 1], kTableSpans[i + 2]});
    }
    size_t glyph = 0, span = 0;
    for (size_t h = 0; h < std::size(kTableHeights); h += 4) {
        const int height = kTableHeights[h];
        s.metrics[height] = GlyphMetrics{kTableHeights[h + 1], kTableHeights[h + 2]};
        for (int n = 0; n < kTableHeights[h + 3]; ++n, ++glyph) {
            const int16_t* g = &kTableGlyphs[glyph * 4];
            const char32_t cp = kTableCodes[glyph];
            const size_t count = static_cast<size_t>(g[3]);
            s.glyphs[Key(height, cp)] = GlyphImage{g[0], g[1], g[2], s.spans.data() + span, count};
            s.chars.insert(cp);
            span += count;
        }
    }
    s.unpacked = true;
}

// The table never changes, so only the first success reports a change.
// Control characters and malformed bytes of the required text are not
// looked for, as FreeType's source does not look for them.
bool Init(const char* required, bool* changed, std::string& why) {
    BakedState& s = State();
    *changed = !s.unpacked;
    if (!s.unpacked) Unpack(s);
    std::string missing;
    size_t count = 0;
    for (char32_t cp : DecodeUtf8(required)) {
        if (cp < 0x20 || cp == 0xFFFD || s.chars.count(cp)) continue;
        if (++count <= 8) AppendUtf8(missing, cp);
    }
    if (count > 0) {
        why = "the glyph table lacks " + std::to_string(count) + " of the game's characters (" +
              missing + (count > 8 ? "..." : "") + "); bake it again with bake_glyphs";
        return false;
    }
    return true;
}

// A height the table lacks gets a cell of that many rows (the em size's
// for a negative height) with nothing in it.
GlyphMetrics Metrics(int height) {
    const BakedState& s = State();
    auto it = s.metrics.find(height);
    if (it != s.metrics.end()) return it->second;
    const int cell = std::abs(height);
    return GlyphMetrics{cell, cell};
}

GlyphImage Glyph(char32_t cp, int height) {
    const BakedState& s = State();
    auto it = s.glyphs.find(Key(height, cp));
    return it != s.glyphs.end() ? it->second : GlyphImage{0, 0, 0, nullptr, 0};
}

bool HasGlyph(char32_t cp) { return State().chars.count(cp) != 0; }

std::string Identity() { return kTableIdentity; }

}  // namespace

const GlyphSource kBakedGlyphs = {"baked", Init, Metrics, Glyph, HasGlyph, Identity};
