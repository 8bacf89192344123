// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Every character the game can put on screen has a glyph in the faces found
// at start-up: none of its texts shows the missing-glyph box.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/text.h"
#include "render/texts.h"

namespace {

class Glyphs : public ::testing::Test {
protected:
    void SetUp() override {
        char error[256] = "unset";
        ASSERT_TRUE(TextInit(error, sizeof error)) << error;
    }
};

std::string Hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// The texts the render code writes, its readouts formatted as it formats
// them (negative coordinates included), and the list start-up checks.
TEST_F(Glyphs, EveryTextTheGameDrawsHasItsGlyphs) {
    char coords[64], hp[64], headline[64];
    std::snprintf(coords, sizeof coords, kCoordinates.text, -1234567, 890);
    std::snprintf(hp, sizeof hp, kDurability.text, kCargoDroneName.text, -5, 100);
    std::snprintf(headline, sizeof headline, kVictoryHeadline.text, 3);
    const char* const texts[] = {AllScreenTextCharacters().c_str(), coords, hp, headline};
    for (const char* text : texts)
        EXPECT_EQ(TextFirstMissingGlyph(text), 0u) << text << ": " << Hex(TextFirstMissingGlyph(text));
}

// The query finds a character no face has, wherever it stands.
TEST_F(Glyphs, ACharacterNoFaceHasIsFound) {
    EXPECT_EQ(TextFirstMissingGlyph("\U0010FFFD"), U'\U0010FFFD');
    EXPECT_EQ(TextFirstMissingGlyph("搜索 42 \U0010FFFD 全员"), U'\U0010FFFD');
    EXPECT_EQ(TextFirstMissingGlyph(""), 0u);
}

}  // namespace
