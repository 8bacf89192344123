// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Internal to platform/: fonts. setfont/outtextxy/textwidth/textheight of
// graphics.h are implemented on top of this in text.cpp.
#pragma once

// The characters the program will draw. initgraph refuses to start when the
// installed fonts do not cover them. Set before initgraph (GameMain does).
void SetRequiredText(const char* utf8);

// Readies the glyph source in force (glyph_source.h). FreeType's finds the
// Latin face for "Arial" and a CJK face that covers the required text; the
// baked table's checks that it covers the required text. On failure writes
// one line naming the cause and what to install. Each call (initgraph makes
// one) reads the fontconfig configuration afresh, so FONTCONFIG_FILE of that
// moment decides; after a failure the faces of the last successful call stay
// in use, and before any success nothing is drawn.
bool TextInit(char* error, int errorSize);

// The first character of utf8 that neither face found by TextInit has a
// glyph for (it would draw as the missing-glyph box, or as nothing from the
// baked table), or 0 when every character has one. Malformed bytes count as U+FFFD.
char32_t TextFirstMissingGlyph(const char* utf8);

// The initial font: height 16, face "System" (any sans face), no
// anti-aliasing.
void TextResetFont();

#include <string>

// The files of the faces in use and the FreeType version, e.g.
// "LiberationSans-Regular.ttf; wqy-microhei.ttc; FreeType 2.12.1": what a
// recorded frame's text pixels depend on besides the game. Valid after a
// successful TextInit.
std::string TextFontIdentity();

// For the benchmarks: false lays a string out at every call instead of
// keeping it.
void SetTextLayoutCache(bool on);
