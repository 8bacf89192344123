// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The boundary between text.cpp (layout of strings, its caches, the kit's
// text calls) and where glyph images come from: the table of the game's
// glyphs compiled into every build (glyphs_baked.cpp), or FreeType rendering
// the fonts fontconfig finds (glyphs_freetype.cpp), which only the build-time
// tools and the platform tests hold: bake_glyphs writes the table with it. A
// source is a table of functions; text.cpp uses whichever was set last, by
// default the table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/canvas.h"

// Sizes for one requested height (already clamped by text.cpp).
struct GlyphMetrics {
    int cell;      // textheight
    int baseline;  // rows from the cell top to the baseline
};

// One character drawn at one height: the pen moves by advance; the image's
// top-left pixel is left columns right of the pen and top rows above the
// baseline. spans: the set bits, each row's left to right, rows top down,
// y counted from the image's top row. The spans stay valid until the next
// init that reports a change.
struct GlyphImage {
    int advance;
    int left;
    int top;
    const Span* spans;
    size_t spanCount;
};

struct GlyphSource {
    const char* name;
    // Finds the glyphs for the characters of `required` (UTF-8). On failure
    // sets why to one line naming the cause and what to install, and keeps
    // what the last successful call found. On success sets *changed when the
    // glyphs differ from the last successful call's (always on the first):
    // text.cpp then drops what it laid out.
    bool (*init)(const char* required, bool* changed, std::string& why);
    GlyphMetrics (*metrics)(int height);
    // A character without a glyph draws as the source's stand-in: FreeType's
    // missing-glyph box, or nothing (advance 0) from the baked table.
    GlyphImage (*glyph)(char32_t cp, int height);
    // Whether cp has a glyph of its own (at some height, for the table).
    bool (*has_glyph)(char32_t cp);
    // What the glyphs depend on besides the game, for TextFontIdentity:
    // "LiberationSans-Regular.ttf; DroidSansFallbackFull.ttf; FreeType 2.12.1".
    std::string (*identity)();
};

// The sources a build may hold; only those whose file it compiles exist.
extern const GlyphSource kBakedGlyphs;     // glyphs_baked.cpp, in every build
extern const GlyphSource kFreeTypeGlyphs;  // glyphs_freetype.cpp

// The FreeType source's choice and account of its faces, for what holds it:
// bake_glyphs, the face sheet (tools/cjk_faces.cpp) and the platform tests.
// The game itself draws from the table alone.
//
// The Chinese face's family (asked for by name, "Droid Sans Fallback"
// unless set) and the package named when it is missing; the next init
// looks for it.
void SetFreeTypeCjkFamily(const char* family, const char* package);
// One line per face in use: its family and file, and the copyright and
// licence its name table states.
std::vector<std::string> FreeTypeFaceNotices();

// Takes effect at the next TextInit: until then nothing is drawn. Null
// stands for the table.
void SetGlyphSource(const GlyphSource* source);
