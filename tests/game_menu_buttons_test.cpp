// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Buttons as the player sees them: layout, labels, hover on every edge, the
// first frame, presses that must do nothing, and presses with more events
// behind them in their pass.
#include <algorithm>
#include <cstring>

#include "game_menu_support.h"

namespace menutest {
namespace {

struct ButtonCase {
    const char* name;
    const Button* button;
    int x, y, w, h;
    const char* label;
    Screen screen;
};

// Literal on purpose: the design's layout, not the code's; each case checks
// the laid-out button against it, and the misses below aim just past these
// edges.
const ButtonCase kButtons[] = {
    {"Start", &btnStart, 280, 210, 240, 50, "开始游戏", Screen::Main},
    {"Level", &btnLevel, 280, 280, 240, 50, "关卡选择", Screen::Main},
    {"Help", &btnHelp, 280, 350, 240, 50, "游戏指南", Screen::Main},
    {"Exit", &btnExit, 280, 420, 240, 50, "退出游戏", Screen::Main},
    {"L1", &btnL1, 300, 180, 200, 50, "第一关", Screen::Levels},
    {"L2", &btnL2, 300, 240, 200, 50, "第二关", Screen::Levels},
    {"L3", &btnL3, 300, 300, 200, 50, "第三关", Screen::Levels},
    {"Back", &btnBack, 300, 450, 200, 50, "返回主菜单", Screen::Levels},
};

class ButtonTest : public MenuTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, HoverCoversTheEdgesAndNotOnePixelBeyond) {
    const ButtonCase& c = GetParam();
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {
        {c.x, c.y, true},
        {c.x + c.w, c.y + c.h, true},
        {c.x + c.w, c.y, true},
        {c.x, c.y + c.h, true},
        {c.x + c.w / 2, c.y + c.h / 2, true},
        {c.x - 1, c.y + c.h / 2, false},
        {c.x + c.w + 1, c.y + c.h / 2, false},
        {c.x + c.w / 2, c.y - 1, false},
        {c.x + c.w / 2, c.y + c.h + 1, false},
        {c.x + c.w + 1, c.y + c.h + 1, false},
    };

    std::vector<Step> steps;
    if (c.screen == Screen::Levels) {
        steps.push_back({Screen::Main, [](const headless::Frame&) { PressCentre(btnLevel); }});
    }
    steps.push_back({c.screen, [&](const headless::Frame&) { Move(probes[0].x, probes[0].y); }});
    for (size_t i = 0; i < std::size(probes); ++i) {
        steps.push_back({c.screen,
                         [&, i](const headless::Frame& f) {
                             const Probe& p = probes[i];
                             ExpectButtons(f, c.screen, p.inside ? c.button : nullptr,
                                           "cursor at " + std::to_string(p.x) + "," +
                                               std::to_string(p.y));
                             EXPECT_EQ(MouseInButton(*c.button), p.inside);
                             if (i + 1 < std::size(probes)) {
                                 Move(probes[i + 1].x, probes[i + 1].y);
                             } else {
                                 headless::Stop(kStillRunning);
                             }
                         },
                         true});
    }
    EXPECT_EQ(RunSession(steps), kStillRunning);

    EXPECT_EQ(c.button->x, c.x);
    EXPECT_EQ(c.button->y, c.y);
    EXPECT_EQ(c.button->w, c.w);
    EXPECT_EQ(c.button->h, c.h);
    EXPECT_STREQ(c.button->text, c.label);
}

INSTANTIATE_TEST_SUITE_P(AllButtons, ButtonTest, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, FirstPassHighlightsNothingAndActsOnNothing) {
    int mainFrames = 0;
    std::vector<Step> steps = {
        {Screen::Main,
         [&](const headless::Frame& f) {
             ExpectButtons(f, Screen::Main, nullptr, "first frame");
             EXPECT_EQ(curMouse.uMsg, 0u);
             EXPECT_EQ(curMouse.x, 0);
             EXPECT_EQ(curMouse.y, 0);
             // The title's and the caption's black text boxes.
             EXPECT_NE(PixelAt(f, 162, 82), kSkyColour);
             EXPECT_NE(PixelAt(f, 338, 32), kSkyColour);
             EXPECT_NE(PixelAt(f, 242, 162), kSkyColour);
             EXPECT_EQ(PixelAt(f, 150, 90), kSkyColour);
         }},
    };
    for (int i = 0; i < 5; ++i) {
        steps.push_back({Screen::Main,
                         [&](const headless::Frame& f) {
                             ++mainFrames;
                             ExpectButtons(f, Screen::Main, nullptr, "idle");
                             EXPECT_EQ(nowMenu, 0);
                             EXPECT_EQ(curLevel, 1);
                         },
                         true});
    }
    steps.push_back({Screen::Main, StopSession, true});
    EXPECT_EQ(RunSession(steps), kStillRunning);
    EXPECT_EQ(mainFrames, 5);
}

// Presses that land on no button: nothing happens and the press is spent.
TEST_F(MenuTest, PressOutsideEveryButtonDoesNothing) {
    struct Miss {
        Screen screen;
        int x, y;
    };
    const Miss misses[] = {
        {Screen::Main, 0, 0},       {Screen::Main, 279, 235},  {Screen::Main, 521, 235},
        {Screen::Main, 400, 270},   {Screen::Main, 400, 471},  {Screen::Main, 799, 599},
        {Screen::Levels, 400, 235}, {Screen::Levels, 299, 200}, {Screen::Levels, 400, 400},
        {Screen::Levels, 501, 475}, {Screen::Levels, 400, 500 + 1},
    };
    std::vector<Step> steps;
    bool onLevels = false;
    for (const Miss& m : misses) {
        if (m.screen == Screen::Levels && !onLevels) {
            steps.push_back({Screen::Main, [](const headless::Frame&) { PressCentre(btnLevel); }});
            onLevels = true;
        }
        const int menu = m.screen == Screen::Main ? 0 : 1;
        steps.push_back({m.screen, [m](const headless::Frame&) { Press(m.x, m.y); }});
        // The pass that takes the press draws it, then spends it.
        steps.push_back({m.screen, nullptr, true});
        steps.push_back({m.screen,
                         [m, menu](const headless::Frame& f) {
                             SCOPED_TRACE(std::to_string(m.x) + "," + std::to_string(m.y));
                             EXPECT_EQ(curMouse.uMsg, 0u);
                             EXPECT_EQ(curMouse.x, m.x);
                             EXPECT_EQ(curMouse.y, m.y);
                             EXPECT_EQ(nowMenu, menu);
                             EXPECT_EQ(curLevel, 1);
                             ExpectButtons(f, m.screen, nullptr, "after the miss");
                         },
                         true});
    }
    steps.push_back({Screen::Levels, [](const headless::Frame&) { PressCentre(btnBack); }});
    steps.push_back({Screen::Main,
                     [](const headless::Frame&) {
                         EXPECT_EQ(curLevel, 1);
                         headless::Stop(kStillRunning);
                     }});
    EXPECT_EQ(RunSession(steps), kStillRunning);
}

// A left press counts even when more mouse events of the same pass follow it
// (a quick click's release, a move, another press): its pass draws the hover
// at the press and acts on it once; the events behind it do nothing.
struct PressThenCase {
    const char* name;
    Screen screen;
    const Button* pressed;
    uint16_t follower;
    int fx, fy;  // the follower's position
    Screen after;
    int level;  // curLevel afterwards
};

// (400, 460) lies on both the exit and the back button, (400, 310) on both
// the level-selection and the third-level button: a second press acted on
// instead of the first, or in a later pass, shows as another screen or level.
const PressThenCase kPressThen[] = {
    {"MainRelease", Screen::Main, &btnLevel, WM_LBUTTONUP, 400, 305, Screen::Levels, 1},
    {"MainMoveAway", Screen::Main, &btnLevel, WM_MOUSEMOVE, 10, 10, Screen::Levels, 1},
    {"MainMoveOntoExit", Screen::Main, &btnLevel, WM_MOUSEMOVE, 400, 445, Screen::Levels, 1},
    {"MainSecondPress", Screen::Main, &btnLevel, WM_LBUTTONDOWN, 400, 460, Screen::Levels, 1},
    {"LevelsRelease", Screen::Levels, &btnL2, WM_LBUTTONUP, 400, 265, Screen::Main, 2},
    {"LevelsMoveAway", Screen::Levels, &btnL2, WM_MOUSEMOVE, 790, 590, Screen::Main, 2},
    {"LevelsSecondPress", Screen::Levels, &btnL2, WM_LBUTTONDOWN, 400, 310, Screen::Main, 2},
    {"LevelsBackThenPress", Screen::Levels, &btnBack, WM_LBUTTONDOWN, 400, 310, Screen::Main, 1},
};

class PressThenTest : public MenuTest, public ::testing::WithParamInterface<PressThenCase> {};

TEST_P(PressThenTest, PressActsOnceAtItsOwnPosition) {
    const PressThenCase& c = GetParam();
    const int px = c.pressed->x + c.pressed->w / 2, py = c.pressed->y + c.pressed->h / 2;
    const Button* litAfter = nullptr;
    for (const Button* b : ButtonsOf(c.after)) {
        if (px >= b->x && px <= b->x + b->w && py >= b->y && py <= b->y + b->h) litAfter = b;
    }
    std::vector<Step> steps;
    if (c.screen == Screen::Levels) {
        steps.push_back({Screen::Main, [](const headless::Frame&) { PressCentre(btnLevel); }});
    }
    steps.push_back({c.screen, [&](const headless::Frame&) {
                         Press(px, py);
                         headless::PushMouseNow(c.follower, c.fx, c.fy);
                     }});
    steps.push_back({c.screen,
                     [&](const headless::Frame& f) {
                         ExpectButtons(f, c.screen, c.pressed, "the press's pass");
                     },
                     true});
    // The next passes find an empty queue: nothing queued behind the press
    // may act or move the hover.
    for (int pass = 0; pass < 3; ++pass) {
        steps.push_back({c.after,
                         [&](const headless::Frame& f) {
                             ExpectButtons(f, c.after, litAfter, "after the press");
                             EXPECT_EQ(nowMenu, c.after == Screen::Main ? 0 : 1);
                             EXPECT_EQ(curLevel, c.level);
                             EXPECT_EQ(curMouse.uMsg, 0u);
                             EXPECT_EQ(curMouse.x, px);
                             EXPECT_EQ(curMouse.y, py);
                         },
                         true});
    }
    steps.push_back({c.after, StopSession, true});
    EXPECT_EQ(RunSession(steps), kStillRunning);
}

INSTANTIATE_TEST_SUITE_P(Followers, PressThenTest, ::testing::ValuesIn(kPressThen),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, KeyboardEventsInTheMenusHaveNoEffect) {
    auto keys = [] {
        headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
        headless::PushKeyNow(WM_KEYDOWN, VK_RETURN);
        headless::PushKeyNow(WM_KEYUP, VK_RETURN);
        headless::PushKeyNow(WM_KEYDOWN, VK_DOWN);
        headless::PushKeyNow(WM_KEYDOWN, VK_SPACE);
        ExMessage ch{};
        ch.message = WM_CHAR;
        ch.ch = 'a';
        headless::PushNow(ch);
    };
    std::vector<Step> steps = {
        {Screen::Main, [&](const headless::Frame&) {
             keys();
             Move(btnHelp.x + 3, btnHelp.y + 3);
             keys();
         }},
        {Screen::Main,
         [&](const headless::Frame& f) {
             ExpectButtons(f, Screen::Main, &btnHelp, "keys around a move");
             keys();
         },
         true},
        {Screen::Main,
         [&](const headless::Frame& f) {
             ExpectButtons(f, Screen::Main, &btnHelp, "keys only");
             EXPECT_EQ(nowMenu, 0);
             EXPECT_EQ(curMouse.uMsg, static_cast<uint32_t>(WM_MOUSEMOVE));
             // Keys queued in front of a press do not hide it.
             keys();
             PressCentre(btnLevel);
             keys();
         },
         true},
        {Screen::Main, nullptr, true},
        {Screen::Levels, StopSession, true},
    };
    EXPECT_EQ(RunSession(steps), kStillRunning);
    EXPECT_EQ(nowMenu, 1);
}

TEST_F(MenuTest, ExitButtonEndsTheProgramWithZero) {
    // Without the exit the run would go on until this limit and throw.
    headless::Options opt;
    opt.timeLimitMs = 2'000;
    headless::Use(opt);
    // The press lands on the exit button's bottom-right corner.
    std::vector<Step> steps = {
        {Screen::Main, [](const headless::Frame&) { Press(btnExit.x + btnExit.w, btnExit.y + btnExit.h); }},
    };
    EXPECT_EQ(RunSession(steps), 0);
}

// The menu draws on every pass; a frame equal to the one before is flagged
// so that a window sends nothing for it. The flag must never be set on a
// frame that differs, and a move onto a button is shown, flagged as changed,
// by the frame of the pass that reads it.
TEST_F(MenuTest, IdlePassesAreFlaggedUnchangedAndAMoveIsShownAtOnce) {
    std::vector<uint32_t> previous;
    int frames = 0, unchangedFrames = 0, falseClaims = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        const size_t n = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
        if (!previous.empty()) {
            const bool same = std::equal(f.pixels, f.pixels + n, previous.begin());
            if (f.unchanged && !same) ++falseClaims;
            if (f.unchanged) ++unchangedFrames;
        }
        previous.assign(f.pixels, f.pixels + n);
        ++frames;
        if (frames == 20) Move(btnStart.x + btnStart.w / 2, btnStart.y + btnStart.h / 2);
        if (frames == 21) {
            EXPECT_EQ(BodyColour(f, btnStart), kButtonHoverColour);
            EXPECT_FALSE(f.unchanged);
        }
        if (frames == 40) headless::Stop(kStillRunning);
    });
    EXPECT_EQ(headless::Run([] { return GameMain(); }), kStillRunning);
    EXPECT_EQ(falseClaims, 0);
    // Every pass but the first, the one after it (the first pass highlights
    // nothing) and the one showing the hover repeats the frame before.
    EXPECT_GE(unchangedFrames, 36);
}

}  // namespace
}  // namespace menutest
