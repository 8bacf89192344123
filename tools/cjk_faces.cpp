// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// cjk_faces OUT.ppm FAMILY[=PACKAGE]...: draws the game's texts at 16, 24,
// 28, 60 and 80 pixels with each Chinese family in turn (Liberation Sans
// for Latin, as in the game), through the FreeType glyph source the table is
// baked with, and writes them one block per family as a binary PPM; prints
// per family the advance of a Chinese character at a 24-pixel cell and how
// the main menu's level number, drawn where the game draws it, leaves the
// label's 卡 and ：. tools/cjk_faces.sh runs it for docs/cjk-faces.png; the
// fonts come from FONTCONFIG_FILE, as for bake_glyphs.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/glyph_source.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "platform/utf8.h"
#include "render/draw.h"
#include "render/palette.h"
#include "render/texts.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kBlockHeight = 300;

// The main menu's label and level number, where and as render/menu.cpp
// draws them.
constexpr int kLabelX = 336, kNumberX = 448, kLabelY = 30;
constexpr const char* kLabel = kLevelCaption.text;

struct Row {
    int height;
    std::string text;
};

std::string Format(const ScreenText& t, const char* label, int a, int b) {
    char out[160];
    if (label) {
        std::snprintf(out, sizeof out, t.text, label, a, b);
    } else {
        std::snprintf(out, sizeof out, t.text, a);
    }
    return out;
}

// One line per size: what the game draws at that size.
std::vector<Row> Rows() {
    std::string buttons;
    for (const ScreenText& b : kMainButtons) buttons += std::string(b.text) + " ";
    buttons += std::string(kLevelButtons[3].text) + " " + kLevelButtons[0].text;
    return {
        {kDurability.height, Format(kDurability, kSearchDroneName.text, 100, 100) + "   " +
                                 Format(kDurability, kCargoDroneName.text, 35, 100)},
        {kMainButtons[0].height, buttons},
        {kLevelMenuTitle.height, std::string(kLevelMenuTitle.text) + " " + kCrashTitle.text},
        {kVictoryHeadline.height, Format(kVictoryHeadline, nullptr, 3, 0)},
    };
}

struct Cover {
    int ka = 0, colon = 0;  // ink pixels of 卡 and ： lost to the number's boxes
    int kaAdvance = 0;
};

// Ink pixels of the label that are no longer ink once the number and its
// shadow are drawn after it, for the character at `index`.
int LostInk(const std::vector<uint32_t>& alone, const std::vector<uint32_t>& full, int index) {
    const std::u32string chars = DecodeUtf8(kLabel);
    std::string before;
    for (int i = 0; i < index; ++i) AppendUtf8(before, chars[static_cast<size_t>(i)]);
    std::string through = before;
    AppendUtf8(through, chars[static_cast<size_t>(index)]);
    setfont(24, 0, "Arial");
    const int x0 = kLabelX + textwidth(before.c_str()), x1 = kLabelX + textwidth(through.c_str());
    const uint32_t white = 0xFFFFFF;
    int lost = 0;
    for (int y = kLabelY; y < kLabelY + 24; ++y) {
        for (int x = x0; x < x1 && x < kW; ++x) {
            lost += alone[y * kW + x] == white && full[y * kW + x] != white;
        }
    }
    return lost;
}

std::vector<uint32_t> Surface() {
    const uint32_t* p = GetImageBuffer();
    return std::vector<uint32_t>(p, p + kW * kH);
}

// Draws one family's block at the top of the surface; returns how the
// number leaves the label.
Cover DrawBlock(const std::string& family) {
    Cover c;
    setfillcolor(kSkyColour);
    solidrectangle(0, 0, kW, kH);
    DrawTextWithShadow(kLabelX, kLabelY, kLabel, 24);
    const std::vector<uint32_t> alone = Surface();
    DrawTextWithShadow(kNumberX, kLabelY, "1", 24);
    const std::vector<uint32_t> full = Surface();
    c.ka = LostInk(alone, full, 5);
    c.colon = LostInk(alone, full, 6);
    setfont(24, 0, "Arial");
    c.kaAdvance = textwidth("卡");

    setcolor(kTextColour);
    setfont(20, 0, "Arial");
    char caption[160];
    std::snprintf(caption, sizeof caption, "%s: 24 px cell, advance %d; ink lost: 卡 %d, ： %d",
                  family.c_str(), c.kaAdvance, c.ka, c.colon);
    outtextxy(8, 4, caption);
    int y = 64;
    for (const Row& r : Rows()) {
        DrawTextWithShadow(8, y, r.text.c_str(), r.height);
        y += r.height + 12;
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cjk_faces OUT.ppm FAMILY[=PACKAGE]...\n");
        return 2;
    }
    SetRequiredText(AllScreenTextCharacters().c_str());
    SetGlyphSource(&kFreeTypeGlyphs);
    std::vector<uint8_t> sheet;
    int blocks = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        const std::string family = arg.substr(0, eq);
        const std::string package = eq == std::string::npos ? "a font of that family" : arg.substr(eq + 1);
        SetFreeTypeCjkFamily(family.c_str(), package.c_str());
        char error[512];
        if (!TextInit(error, sizeof error)) {
            std::fprintf(stderr, "cjk_faces: %s\n", error);
            return 1;
        }
        const Cover c = DrawBlock(family);
        std::printf("%s | %s | advance %d at a 24 px cell | ink lost by 卡 %d, by ： %d\n", family.c_str(),
                    TextFontIdentity().c_str(), c.kaAdvance, c.ka, c.colon);
        const uint32_t* p = GetImageBuffer();
        for (int y = 0; y < kBlockHeight; ++y) {
            for (int x = 0; x < kW; ++x) {
                const uint32_t px = p[y * kW + x];
                sheet.insert(sheet.end(), {uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px)});
            }
        }
        ++blocks;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "cjk_faces: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", kW, kBlockHeight * blocks);
    const bool ok = std::fwrite(sheet.data(), 1, sheet.size(), out) == sheet.size();
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
