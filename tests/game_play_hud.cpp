// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The heads-up display drawn on a hand-built level and probed pixel by pixel.
#include "render/hud.h"

#include <cstdio>
#include <string>

#include "game_play_support.h"
#include "render/draw.h"
#include "render/scene.h"

namespace {

using play_test::CountColour;
using play_test::Grab;
using play_test::SameColour;

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        play_test::OpenHeadless();
        play_test::ClearGame();
        DrawGameBg();
        DrawLinkLine();  // leaves the line colour the bar outline takes
    }
};

struct CoolDownCase {
    uint32_t sinceLaunchMs;
    int lastOrangeX;  // -1: the bar is ready
};

class CoolDownBarTest : public HudTest, public ::testing::WithParamInterface<CoolDownCase> {};

TEST_P(CoolDownBarTest, OrangePartShrinksOverSixHundredMilliseconds) {
    const CoolDownCase& c = GetParam();
    game.lastWaveTick = GetTickCount() - c.sinceLaunchMs;
    DrawCDBar();
    const int mid = 18;
    if (c.lastOrangeX < 0) {
        EXPECT_EQ(CountColour(10, 10, 130, 26, kCDReadyColour), 121 * 17);
        return;
    }
    EXPECT_EQ(CountColour(10, 10, 130, 26, kCDReadyColour), 0);
    EXPECT_TRUE(SameColour(getpixel(c.lastOrangeX, mid), kCDCoolingColour));
    EXPECT_EQ(CountColour(10, 10, c.lastOrangeX, 26, kCDCoolingColour), (c.lastOrangeX - 9) * 17);
    if (c.lastOrangeX < 130) {
        EXPECT_FALSE(SameColour(getpixel(c.lastOrangeX + 1, mid), kCDCoolingColour));
        EXPECT_TRUE(SameColour(getpixel(120, mid), kCDTrackColour));
        // The track's outline takes the guide-line blue left by DrawLinkLine.
        EXPECT_TRUE(SameColour(getpixel(125, 10), kLinkLineColour));
        EXPECT_TRUE(SameColour(getpixel(125, 26), kLinkLineColour));
    }
}

INSTANTIATE_TEST_SUITE_P(Times, CoolDownBarTest,
                         ::testing::Values(CoolDownCase{0, 130}, CoolDownCase{300, 70},
                                           CoolDownCase{599, 10}, CoolDownCase{600, -1},
                                           CoolDownCase{100000, -1}),
                         [](const ::testing::TestParamInfo<CoolDownCase>& info) {
                             return std::to_string(info.param.sinceLaunchMs) + "msAfterLaunch";
                         });

// At level start lastWaveTick is 0: the bar is ready, as a launch is allowed.
TEST_F(HudTest, CoolDownBarIsReadyAtLevelStart) {
    game.lastWaveTick = 0;
    DrawCDBar();
    EXPECT_TRUE(SameColour(getpixel(70, 18), kCDReadyColour));
}

// Draws the caption the bar is expected to carry onto a black surface and
// returns its width: the tests compare the bar's caption box against it.
int ReferenceCaption(const std::string& caption, int y, std::vector<COLORREF>* pixels) {
    cleardevice();
    setcolor(kTextColour);
    setfont(16, 0, "Arial");
    outtextxy(15, y, caption.c_str());
    const int w = textwidth(caption.c_str());
    *pixels = Grab(15, y, 15 + w - 1, y + 15);
    return w;
}

struct HpCase {
    int hp;
    COLORREF colour;
};

class HpBarTest : public HudTest, public ::testing::WithParamInterface<HpCase> {};

TEST_P(HpBarTest, ColourByDurabilityWithCaptionBoxOverTheBar) {
    const HpCase& c = GetParam();
    const int y = 60;
    const std::string caption = "物资运输无人机 耐久: " + std::to_string(c.hp) + "/100";
    std::vector<COLORREF> want;
    const int tw = ReferenceCaption(caption, y, &want);

    DrawGameBg();
    DrawHPBar(Uav{50, 50, c.hp}, y, "物资运输无人机");
    const int fillEnd = 10 + c.hp * 2;
    // Rows below the caption show the bar in full: fill, then the empty part.
    EXPECT_EQ(CountColour(10, y + 16, fillEnd, y + 20, c.colour), (fillEnd - 9) * 5);
    EXPECT_EQ(CountColour(fillEnd + 1, y + 16, 210, y + 20, kHPEmptyColour), (210 - fillEnd) * 5);
    // The 5-pixel margin left of the caption shows the bar in every row.
    EXPECT_EQ(CountColour(10, y, 14, y + 20, c.colour), 5 * 21);
    EXPECT_TRUE(SameColour(getpixel(10, y - 1), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(211, y + 18), kFieldColour));
    // The caption sits on its black box over the bar's top 16 rows.
    EXPECT_EQ(Grab(15, y, 15 + tw - 1, y + 15), want);
    const int afterBox = 15 + tw;
    const COLORREF besideBox =
        afterBox > 210 ? kFieldColour : afterBox <= fillEnd ? c.colour : kHPEmptyColour;
    EXPECT_TRUE(SameColour(getpixel(afterBox, y + 8), besideBox));
}

INSTANTIATE_TEST_SUITE_P(Durabilities, HpBarTest,
                         ::testing::Values(HpCase{100, kHPHighColour}, HpCase{61, kHPHighColour},
                                           HpCase{60, kHPMidColour}, HpCase{31, kHPMidColour},
                                           HpCase{30, kHPLowColour}, HpCase{5, kHPLowColour}),
                         [](const ::testing::TestParamInfo<HpCase>& info) {
                             return "Hp" + std::to_string(info.param.hp);
                         });

// The durability bars and captions shake with the scene.
TEST_F(HudTest, HpBarMovesWithTheShake) {
    shakeX = 3;
    shakeY = -2;
    DrawGameBg();
    DrawHPBar(Uav{50, 50, 80}, 30, "搜索无人机");
    EXPECT_TRUE(SameColour(getpixel(13, 28), kHPHighColour));
    EXPECT_TRUE(SameColour(getpixel(12, 28), kFieldColour));
    EXPECT_TRUE(SameColour(getpixel(13 + 160, 48), kHPHighColour));
    EXPECT_TRUE(SameColour(getpixel(13 + 161, 48), kHPEmptyColour));
}

struct PosCase {
    int cargoMode;
    std::string text;
};

class PosInfoTest : public HudTest, public ::testing::WithParamInterface<PosCase> {};

// The readout names the drone under control, as a shadowed 20-pixel text
// at (620, 10) that moves with the shake.
TEST_P(PosInfoTest, ShowsTheDroneUnderControl) {
    const PosCase& c = GetParam();
    shakeX = -2;
    shakeY = 1;
    game.search = Uav{123, 456, 100};
    game.cargo = Uav{6, 300, 100};
    game.cargoMode = c.cargoMode;
    DrawGameBg();
    DrawTextWithShadow(620, 10, c.text.c_str(), 20);
    const std::vector<COLORREF> want = Grab(600, 0, 799, 40);
    EXPECT_GT(CountColour(600, 0, 799, 40, kTextColour), 20);

    DrawGameBg();
    DrawPosInfo();
    EXPECT_EQ(Grab(600, 0, 799, 40), want);
}

INSTANTIATE_TEST_SUITE_P(Modes, PosInfoTest,
                         ::testing::Values(PosCase{0, "坐标: X=123  Y=456"},
                                           PosCase{1, "坐标: X=6  Y=300"}),
                         [](const ::testing::TestParamInfo<PosCase>& info) {
                             return std::string(info.param.cargoMode == 0 ? "SearchDrone" : "CargoDrone");
                         });

}  // namespace
