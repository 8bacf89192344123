// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// bake_glyphs TABLE: renders the characters the game draws (kScreenTexts of
// render/texts.h) at each of their heights with the desktop's FreeType source,
// from the fonts it finds here, and writes them as the table
// platform/glyphs_baked.cpp compiles in. Run by the build for the tests; a
// build without FreeType names the written file in QELVARO_GLYPH_TABLE.
//
// The table, C++ source text:
//   kTableIdentity  TextFontIdentity of the fonts baked from
//   kTableHeights   per height: height, cell, baseline, glyph count
//   kTableCodes     per glyph (heights in order, characters ascending)
//   kTableGlyphs    per glyph: advance, left, top, span count
//   kTableSpans     per span (glyphs in order): row, first column, last column

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/glyph_source.h"
#include "platform/utf8.h"
#include "render/texts.h"

namespace {

// Writes the numbers as one C++ array, about 100 columns a line.
template <typename T>
void WriteArray(std::string& out, const char* type, const char* name, const std::vector<T>& values) {
    out += "constexpr ";
    out += type;
    out += " ";
    out += name;
    out += "[] = {";
    size_t column = 100;
    for (const T value : values) {
        const std::string number = std::to_string(value) + ",";
        if (column + number.size() > 100) {
            out += "\n";
            column = 0;
        }
        out += number;
        column += number.size();
    }
    out += "\n};\n";
}

bool Fits(int v, int low, int high) { return v >= low && v <= high; }

int Fail(const std::string& why) {
    std::fprintf(stderr, "bake_glyphs: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_glyphs TABLE\n");
        return 2;
    }
    const GlyphSource& source = kFreeTypeGlyphs;
    bool changed = false;
    std::string why;
    if (!source.init(AllScreenTextCharacters().c_str(), &changed, why)) return Fail(why);

    std::map<int, std::set<char32_t>> drawn;
    for (const ScreenText* t : kScreenTexts) {
        for (char32_t cp : DecodeUtf8(ScreenTextCharacters(*t).c_str())) drawn[t->height].insert(cp);
    }

    std::vector<int> heights, codes, glyphs, spans;
    for (const auto& [height, chars] : drawn) {
        const GlyphMetrics m = source.metrics(height);
        heights.insert(heights.end(), {height, m.cell, m.baseline, static_cast<int>(chars.size())});
        for (char32_t cp : chars) {
            char name[32];
            std::snprintf(name, sizeof name, "U+%04X at height %d", static_cast<unsigned>(cp), height);
            if (!source.has_glyph(cp)) return Fail(std::string("no font has a glyph for ") + name);
            const GlyphImage g = source.glyph(cp, height);
            if (!Fits(g.advance, INT16_MIN, INT16_MAX) || !Fits(g.left, INT16_MIN, INT16_MAX) ||
                !Fits(g.top, INT16_MIN, INT16_MAX) || g.spanCount > INT16_MAX) {
                return Fail(std::string("the glyph for ") + name + " is too large for the table");
            }
            codes.push_back(static_cast<int>(cp));
            glyphs.insert(glyphs.end(), {g.advance, g.left, g.top, static_cast<int>(g.spanCount)});
            for (size_t i = 0; i < g.spanCount; ++i) {
                const Span& sp = g.spans[i];
                if (!Fits(sp.y, 0, 255) || !Fits(sp.x0, 0, 255) || !Fits(sp.x1, sp.x0, 255)) {
                    return Fail(std::string("the glyph for ") + name + " is too large for the table");
                }
                spans.insert(spans.end(), {sp.y, sp.x0, sp.x1});
            }
        }
    }
    if (spans.empty()) return Fail("the fonts drew no ink at all");

    std::string identity;
    for (char c : source.identity()) {
        if (c == '"' || c == '\\') identity += '\\';
        identity += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    }
    std::string out = "// Written by bake_glyphs: the game's glyphs at the heights it draws them.\n";
    out += "constexpr char kTableIdentity[] = \"" + identity + "\";\n";
    WriteArray(out, "int16_t", "kTableHeights", heights);
    WriteArray(out, "uint32_t", "kTableCodes", codes);
    WriteArray(out, "int16_t", "kTableGlyphs", glyphs);
    WriteArray(out, "uint8_t", "kTableSpans", spans);

    // Written beside the table and renamed over it, so that a failed run
    // never leaves a table cut short for the build to compile.
    const std::string path = argv[1], pending = path + ".new";
    FILE* f = std::fopen(pending.c_str(), "wb");
    if (!f) return Fail("cannot write " + pending);
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !written || std::rename(pending.c_str(), path.c_str()) != 0) {
        std::remove(pending.c_str());
        return Fail("cannot write " + path);
    }
    return 0;
}
