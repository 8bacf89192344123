// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Internal to platform/: fonts. setfont/outtextxy/textwidth/textheight of
// graphics.h are implemented on top of this in text.cpp.
#pragma once

// The characters the program will draw. initgraph refuses to start when the
// glyph source does not cover them. Set before initgraph (GameMain does).
void SetRequiredText(const char* utf8);

// Readies the glyph source in force (glyph_source.h). The baked table's
// checks that it covers the required text; FreeType's (tests and build-time
// tools) finds the Latin face for "Arial" and the CJK face, and each call
// reads the fontconfig configuration afresh, so FONTCONFIG_FILE of that
// moment decides. On failure writes one line naming the cause and the
// remedy; after a failure the glyphs of the last successful call stay in
// use, and before any success nothing is drawn.
bool TextInit(char* error, int errorSize);

// The first character of utf8 that neither face found by TextInit has a
// glyph for (it would draw as the missing-glyph box, or as nothing from the
// baked table), or 0 when every character has one. Malformed bytes count as U+FFFD.
char32_t TextFirstMissingGlyph(const char* utf8);

// The initial font: height 16, face "System" (any sans face), no
// anti-aliasing.
void TextResetFont();

#include <functional>
#include <string>

#include "platform/graphics.h"

// The files of the faces in use and the FreeType version, e.g.
// "LiberationSans-Regular.ttf; DroidSansFallbackFull.ttf; FreeType 2.12.1": what a
// recorded frame's text pixels depend on besides the game. Valid after a
// successful TextInit.
std::string TextFontIdentity();

// For the benchmarks: false lays a string out at every call instead of
// keeping it.
void SetTextLayoutCache(bool on);

// For the tests that check where texts overlap: each outtextxy that draws
// reports its box, text, requested height and text colour before drawing.
// Null removes the hook.
struct TextDrawn {
    int x, y, w, h;
    std::string text;
    int fontHeight;
    COLORREF colour;
};
void OnTextDrawn(std::function<void(const TextDrawn&)> hook);
