// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The victory and crash screens, run on the headless backend.
#include "render/result.h"

#include <string>

#include "game_play_support.h"
#include "render/draw.h"

namespace {

using play_test::CountColour;
using play_test::Grab;
using play_test::SameColour;

// Every case starts on a fresh headless surface.
struct ResultScreenTest : ::testing::Test {
    void SetUp() override { play_test::OpenHeadless(); }
};

struct ClickCase {
    const char* name;
    int level;
    std::vector<uint16_t> events;  // queued before the screen opens
    bool goesOn;
    int levelAfter, menuAfter;  // curLevel and nowMenu once the screen returns
};

class VictoryClickTest : public ResultScreenTest, public ::testing::WithParamInterface<ClickCase> {};

// One mouse event is taken per 30 ms pass; only left and right presses act.
TEST_P(VictoryClickTest, OneEventPerPass) {
    const ClickCase& c = GetParam();
    curLevel = c.level;
    for (uint16_t kind : c.events) headless::MouseAt(0, kind, 400, 300);
    std::vector<uint32_t> passes;
    headless::OnFlush([&](const headless::Frame& f) { passes.push_back(f.elapsedMs); });
    const int goesOn = headless::Run([] { return VictoryScreen() ? 1 : 0; });
    EXPECT_EQ(goesOn, c.goesOn ? 1 : 0);
    EXPECT_EQ(passes.size(), c.events.size());
    EXPECT_EQ(headless::ElapsedMs(), 30 * (c.events.size() - 1));
    EXPECT_EQ(curLevel, c.levelAfter);
    EXPECT_EQ(nowMenu, c.menuAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, VictoryClickTest,
    ::testing::Values(
        ClickCase{"LeftOnLevel1", 1, {WM_LBUTTONDOWN}, true, 2, 0},
        ClickCase{"LeftOnLevel2AfterMoves", 2, {WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDOWN}, true, 3, 0},
        ClickCase{"LeftOnLevel3", 3, {WM_MOUSEMOVE, WM_LBUTTONDOWN}, false, 3, 0},
        ClickCase{"RightOnLevel1", 1, {WM_RBUTTONDOWN}, false, 1, 1},
        ClickCase{"RightAfterOtherButtons", 2,
                  {WM_MBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEWHEEL, WM_RBUTTONDOWN}, false, 2, 1}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Runs the victory screen for one pass (a left click on level 3 queued) and
// returns the frame it showed.
std::vector<COLORREF> ShowVictory() {
    headless::MouseAt(0, WM_LBUTTONDOWN, 5, 5);
    headless::Run([] { return VictoryScreen() ? 1 : 0; });
    return Grab(headless::LastFrame(), 0, 0, 799, 599);
}

// The headline number is the level just cleared; the green copy sits at
// (204, 184) whatever the shake, the shadowed texts carry the shake.
TEST_F(ResultScreenTest, VictoryScreenLayout) {
    const struct {
        int level, sx, sy;
    } cases[] = {{3, 0, 0}, {3, 3, -2}, {2, -4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.sx) + "," + std::to_string(c.sy));
        play_test::OpenHeadless();
        curLevel = c.level;
        shakeX = c.sx;
        shakeY = c.sy;
        const std::vector<COLORREF> shown = ShowVictory();

        const std::string headline = "第" + std::to_string(c.level) + "关 全员获救!";
        cleardevice();
        setfillcolor(kVictoryBgColour);
        solidrectangle(0, 0, 800, 600);
        DrawTextWithShadow(200, 180, headline.c_str(), 80);
        setcolor(kVictoryHeadlineColour);
        setfont(80, 0, "Arial");
        outtextxy(204, 184, headline.c_str());
        DrawTextWithShadow(200, 320, "点击左键：下一关 / 右键返回选关", 26);
        EXPECT_EQ(shown, Grab(0, 0, 799, 599));

        // The reference itself: green glyphs at the unshaken position, the
        // white second line, corners in the background.
        EXPECT_GT(CountColour(204, 184, 799, 270, kVictoryHeadlineColour), 500);
        EXPECT_EQ(CountColour(0, 0, 203, 599, kVictoryHeadlineColour), 0);
        EXPECT_GT(CountColour(196, 316, 799, 360, kTextColour), 200);
        EXPECT_TRUE(SameColour(getpixel(0, 0), kVictoryBgColour));
        EXPECT_TRUE(SameColour(getpixel(799, 599), kVictoryBgColour));
    }
}

// The wrong level number or a shaken green copy would differ from this.
TEST_F(ResultScreenTest, VictoryHeadlineDiffersByLevel) {
    curLevel = 1;
    const std::vector<COLORREF> level1 = ShowVictory();
    play_test::OpenHeadless();
    curLevel = 2;
    headless::MouseAt(0, WM_RBUTTONDOWN, 5, 5);
    headless::Run([] { return VictoryScreen() ? 1 : 0; });
    EXPECT_NE(level1, Grab(headless::LastFrame(), 0, 0, 799, 599));
}

TEST_F(ResultScreenTest, CrashScreenIsShownOnceAndHeldForOneAndAHalfSeconds) {
    const struct {
        int sx, sy;
    } shakes[] = {{0, 0}, {-4, 3}};
    for (const auto& s : shakes) {
        SCOPED_TRACE(std::to_string(s.sx) + "," + std::to_string(s.sy));
        play_test::OpenHeadless();
        shakeX = s.sx;
        shakeY = s.sy;
        headless::MouseAt(200, WM_LBUTTONDOWN, 400, 300);
        int frames = 0;
        headless::OnFlush([&](const headless::Frame&) { ++frames; });
        headless::Run([] {
            DrawCrashScreen();
            return 0;
        });
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(headless::ElapsedMs(), 1500u);
        EXPECT_EQ(InputQueueSize(), 1);  // the click waits for the menus
        const std::vector<COLORREF> shown = Grab(headless::LastFrame(), 0, 0, 799, 599);

        cleardevice();
        setfillcolor(kCrashBgColour);
        solidrectangle(0, 0, 800, 600);
        DrawTextWithShadow(220, 260, "无人机损毁", 60);
        DrawTextWithShadow(200, 340, "1.5s后返回菜单", 22);
        EXPECT_EQ(shown, Grab(0, 0, 799, 599));
        EXPECT_GT(CountColour(220, 260, 799, 330, kTextColour), 200);
        EXPECT_TRUE(SameColour(getpixel(0, 0), kCrashBgColour));
        EXPECT_TRUE(SameColour(getpixel(799, 599), kCrashBgColour));
    }
}

}  // namespace
