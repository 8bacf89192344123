// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The baked glyph table against the FreeType source it was baked from: every
// string the game can draw gives the same pixels and sizes from both, the
// table holds exactly the (height, character) pairs those strings use, and
// what it lacks draws nothing without harm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/glyph_source.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace table {
#include QELVARO_GLYPH_TABLE_FILE
}

namespace {

constexpr COLORREF kField = RGB(34, 139, 34);
constexpr COLORREF kInk = RGB(255, 255, 255);

struct Drawn {
    int height;
    std::string text;
};

std::string Format(const char* format, int a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// Every string the render code draws, at its height: the fixed texts, and
// the readouts formatted over every value the rules let them take (the
// formats themselves are not drawn).
std::vector<Drawn> GameTexts() {
    std::vector<Drawn> out;
    for (const ScreenText* t : kScreenTexts) {
        if (t->values[0] == '\0') out.push_back({t->height, t->text});
    }
    for (int level = 1; level <= 3; ++level) {
        out.push_back({kLevelNumber.height, Format(kLevelNumber.text, level)});
        out.push_back({kVictoryHeadline.height, Format(kVictoryHeadline.text, level)});
    }
    for (const ScreenText& label : {kSearchDroneName, kCargoDroneName}) {
        for (int hp = 0; hp <= 100; ++hp) {
            char caption[64];
            std::snprintf(caption, sizeof caption, kDurability.text, label.text, hp, 100);
            out.push_back({kDurability.height, caption});
        }
    }
    // Each coordinate from 0 (the cargo drone's start) to its clamp's limit.
    for (int v = 0; v <= std::max(kUavMaxX, kUavMaxY); ++v) {
        char coords[64];
        std::snprintf(coords, sizeof coords, kCoordinates.text, std::min(v, kUavMaxX), std::min(v, kUavMaxY));
        out.push_back({kCoordinates.height, coords});
    }
    return out;
}

struct Drawing {
    int width, height, fontHeight;
    int ink;  // ink pixels
    std::vector<uint32_t> pixels;  // the text box's
};

// Draws `d` alone at (0, 0) on a green field with the current source.
Drawing Draw(const Drawn& d) {
    CanvasFill(SurfaceCanvas(), PixelFromColor(kField));
    setfont(d.height, 0, "Arial");
    Drawing out{textwidth(d.text.c_str()), textheight(d.text.c_str()), getfontheight(), 0, {}};
    outtextxy(0, 0, d.text.c_str());
    const uint32_t* surface = GetImageBuffer();
    for (int y = 0; y < std::min(out.height + 2, getheight()); ++y) {
        for (int x = 0; x < std::min(out.width + 2, getwidth()); ++x) {
            const uint32_t p = surface[y * getwidth() + x];
            out.pixels.push_back(p);
            out.ink += p == PixelFromColor(kInk);
        }
    }
    return out;
}

class GlyphTable : public ::testing::Test {
protected:
    void SetUp() override {
        SetRequiredText(AllScreenTextCharacters().c_str());
        ResetDrawState();
        TextResetFont();
        settextcolor(kInk);
    }
    void TearDown() override { SetGlyphSource(nullptr); }
    static void Use(const GlyphSource& source) {
        SetGlyphSource(&source);
        char error[256] = "unset";
        ASSERT_TRUE(TextInit(error, sizeof error)) << source.name << ": " << error;
    }
};

TEST_F(GlyphTable, EveryGameTextDrawsAsFreeTypeDrawsIt) {
    const std::vector<Drawn> texts = GameTexts();
    Use(kFreeTypeGlyphs);
    const std::string identity = TextFontIdentity();
    std::vector<Drawing> expected;
    for (const Drawn& d : texts) {
        expected.push_back(Draw(d));
        // A text every source drew blank would prove nothing.
        ASSERT_GT(expected.back().ink, 0) << d.text;
    }
    Use(kBakedGlyphs);
    EXPECT_EQ(TextFontIdentity(), identity);
    for (size_t i = 0; i < texts.size(); ++i) {
        const Drawing baked = Draw(texts[i]);
        SCOPED_TRACE(texts[i].text + " at " + std::to_string(texts[i].height));
        EXPECT_EQ(baked.width, expected[i].width);
        EXPECT_EQ(baked.height, expected[i].height);
        EXPECT_EQ(baked.fontHeight, expected[i].fontHeight);
        EXPECT_EQ(baked.ink, expected[i].ink);
        EXPECT_TRUE(baked.pixels == expected[i].pixels);
    }
}

// Both ways: nothing in the table (baked from kScreenTexts) the game never
// draws, nothing drawn that the table lacks.
TEST_F(GlyphTable, HoldsExactlyWhatTheGameDraws) {
    std::set<std::pair<int, char32_t>> used;
    for (const Drawn& d : GameTexts()) {
        for (char32_t cp : DecodeUtf8(d.text.c_str())) used.insert({d.height, cp});
    }
    std::set<std::pair<int, char32_t>> baked;
    size_t glyph = 0;
    for (size_t h = 0; h < std::size(table::kTableHeights); h += 4) {
        for (int n = 0; n < table::kTableHeights[h + 3]; ++n) {
            baked.insert({table::kTableHeights[h], table::kTableCodes[glyph++]});
        }
    }
    std::set<std::pair<int, char32_t>> unused, missing;
    std::set_difference(baked.begin(), baked.end(), used.begin(), used.end(),
                        std::inserter(unused, unused.end()));
    std::set_difference(used.begin(), used.end(), baked.begin(), baked.end(),
                        std::inserter(missing, missing.end()));
    const auto list = [](const std::set<std::pair<int, char32_t>>& pairs) {
        std::string out;
        for (const auto& [height, cp] : pairs) {
            out += std::to_string(height) + ":";
            AppendUtf8(out, cp);
            out += " ";
        }
        return out;
    };
    EXPECT_TRUE(unused.empty()) << list(unused);
    EXPECT_TRUE(missing.empty()) << list(missing);
    EXPECT_EQ(glyph, std::size(table::kTableCodes));
}

// A character or height the table lacks: no ink, no width, no crash, and
// the character is reported missing; the rest of its string draws as usual.
TEST_F(GlyphTable, WhatTheTableLacksDrawsNothing) {
    Use(kBakedGlyphs);
    struct Case {
        int height;
        const char* text;
        const char* stillDrawn;  // what still draws
        char32_t missing;       // TextFirstMissingGlyph's answer
    } const cases[] = {
        {16, "中", "", U'中'},              // a character drawn at no height
        {16, "W", "", U'W'},
        {17, "Qelvaro", "", 0},             // a height the game never uses
        {-16, "0", "", 0},                  // an em size
        {1024, "Q", "", 0},
        {72, "Qe中lvaro", "Qelvaro", U'中'},  // among characters it has
        {16, "耐久: 7/1\xff", "耐久: 7/1", 0xFFFD},  // a malformed byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.height));
        const Drawing drawn = Draw({c.height, c.text});
        const Drawing rest = Draw({c.height, c.stillDrawn});
        EXPECT_EQ(drawn.width, rest.width);
        EXPECT_EQ(drawn.ink, rest.ink);
        EXPECT_TRUE(drawn.pixels == rest.pixels);
        EXPECT_EQ(drawn.height, c.height > 0 ? c.height : -c.height);
        EXPECT_EQ(TextFirstMissingGlyph(c.text), c.missing);
    }
}

// Start-up with the table refuses a game text it cannot draw, in one line
// naming the character, and draws nothing until a start-up succeeds.
TEST_F(GlyphTable, StartUpRefusesTextTheTableLacks) {
    SetGlyphSource(&kBakedGlyphs);
    SetRequiredText("坐标: X=Y中");
    char error[256] = "";
    EXPECT_FALSE(TextInit(error, sizeof error));
    EXPECT_NE(std::string(error).find("中"), std::string::npos) << error;
    EXPECT_NE(std::string(error).find("bake_glyphs"), std::string::npos) << error;
    EXPECT_EQ(TextFontIdentity(), "no fonts");
    EXPECT_EQ(Draw({20, "X=1"}).ink, 0);
    SetRequiredText(AllScreenTextCharacters().c_str());
    Use(kBakedGlyphs);
    EXPECT_GT(Draw({20, "X=1"}).ink, 0);
}

}  // namespace
