// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The flow between screens: choosing a level, playing it and coming back,
// the guide screen, and what the menus show after a game.
#include <functional>
#include <vector>

#include "game_menu_support.h"

namespace menutest {
namespace {

// The level number's place on the main menu's caption line.
std::vector<uint32_t> NumberArea(const headless::Frame& f) {
    std::vector<uint32_t> out;
    for (int y = 30; y < 60; ++y) {
        for (int x = 448; x < 480; ++x) out.push_back(f.pixels[y * f.width + x]);
    }
    return out;
}

void ExpectFreshLevel(int level) {
    EXPECT_EQ(curLevel, level);
    EXPECT_EQ(game.result, 0);
    EXPECT_EQ(game.rescued, 0);
    EXPECT_EQ(game.search.hp, 100);
    for (int i = 0; i < levelList[level].victimCount; ++i) {
        EXPECT_EQ(game.victims[i].active, 1) << i;
        EXPECT_EQ(game.victims[i].status, 1) << i;
    }
}

// The step after a Move(10, 10) off the lit button: the very next frame
// lights no button; `then` acts on it.
Step NothingLitAfterAMove(std::function<void()> then) {
    return {Screen::Main,
            [then](const headless::Frame& f) {
                ExpectButtons(f, Screen::Main, nullptr, "after a move");
                then();
            },
            true};
}

struct LevelPick {
    int level;
    int x, y;  // the press on the level button, on its edges
};

class LevelPickTest : public MenuTest, public ::testing::WithParamInterface<LevelPick> {};

// Pick a level, see its number, play it, leave with Escape: back on the main
// menu with the start button still lit by the press that started the game
// until the mouse moves, then exit.
TEST_P(LevelPickTest, ChosenLevelIsShownPlayedAndKept) {
    const LevelPick pick = GetParam();
    std::vector<uint32_t> numberAtStart;
    std::vector<uint32_t> numberChosen;
    int playFrames = 0;
    const int startX = btnStart.x + btnStart.w, startY = btnStart.y + btnStart.h;  // its bottom-right corner

    std::vector<Step> steps = {
        {Screen::Main,
         [&](const headless::Frame& f) {
             numberAtStart = NumberArea(f);
             PressCentre(btnLevel);
         }},
        {Screen::Levels, [&](const headless::Frame&) { Press(pick.x, pick.y); }},
        {Screen::Levels, nullptr, true},
        {Screen::Main,
         [&](const headless::Frame& f) {
             EXPECT_EQ(curLevel, pick.level);
             EXPECT_EQ(nowMenu, 0);
             numberChosen = NumberArea(f);
             EXPECT_EQ(numberChosen == numberAtStart, pick.level == 1);
             Press(startX, startY);
         },
         true},
        {Screen::Main, nullptr, true},
        {Screen::Play,
         [&](const headless::Frame&) {
             ++playFrames;
             ExpectFreshLevel(pick.level);
             headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
         },
         true},
        {Screen::Main,
         [&](const headless::Frame& f) {
             EXPECT_EQ(curLevel, pick.level);
             EXPECT_EQ(game.result, 2);
             EXPECT_EQ(curMouse.uMsg, 0u);
             ExpectButtons(f, Screen::Main, &btnStart, "back from play");
             EXPECT_EQ(NumberArea(f), numberChosen);
         },
         true},
        {Screen::Main,
         [&](const headless::Frame& f) {
             ExpectButtons(f, Screen::Main, &btnStart, "no mouse event yet");
             Move(10, 10);
         },
         true},
        NothingLitAfterAMove([] { PressCentre(btnExit); }),
    };
    EXPECT_EQ(RunSession(steps), 0);
    EXPECT_EQ(playFrames, 1);
}

INSTANTIATE_TEST_SUITE_P(EachLevel, LevelPickTest,
                         ::testing::Values(LevelPick{1, 500, 230}, LevelPick{2, 300, 240},
                                           LevelPick{3, 500, 350}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Right click on the victory screen opens level selection; the press that
// started the game still lights the level button that lies under it.
struct VictoryExit {
    int x, y;  // the start press
    const Button* lit;
};

class VictoryToLevelsTest : public MenuTest, public ::testing::WithParamInterface<VictoryExit> {};

TEST_P(VictoryToLevelsTest, LevelButtonUnderTheStartPressIsLit) {
    const VictoryExit c = GetParam();
    std::vector<Step> steps = {
        {Screen::Main, [&](const headless::Frame&) { Press(c.x, c.y); }},
        {Screen::Play,
         [](const headless::Frame&) { game.rescued = levelList[curLevel].victimCount; }},
        {Screen::Victory,
         [](const headless::Frame&) { headless::PushMouseNow(WM_RBUTTONDOWN, 700, 100); }},
        {Screen::Levels,
         [&](const headless::Frame& f) {
             EXPECT_EQ(nowMenu, 1);
             EXPECT_EQ(curLevel, 1);
             ExpectButtons(f, Screen::Levels, c.lit, "after the victory screen");
             headless::Stop(kStillRunning);
         }},
    };
    EXPECT_EQ(RunSession(steps), kStillRunning);
}

INSTANTIATE_TEST_SUITE_P(StartPress, VictoryToLevelsTest,
                         ::testing::Values(VictoryExit{400, 225, &btnL1}, VictoryExit{300, 230, &btnL1},
                                           VictoryExit{500, 210, &btnL1}, VictoryExit{400, 250, &btnL2},
                                           VictoryExit{500, 260, &btnL2}, VictoryExit{400, 235, nullptr},
                                           VictoryExit{290, 220, nullptr},
                                           VictoryExit{510, 250, nullptr}),
                         [](const ::testing::TestParamInfo<VictoryExit>& info) {
                             const VictoryExit& e = info.param;
                             const char* lit = e.lit == &btnL1 ? "L1" : e.lit == &btnL2 ? "L2" : "Nothing";
                             return "Press" + std::to_string(e.x) + "_" + std::to_string(e.y) + "_Lights" + lit;
                         });

// Left click on the victory screen: the next level at once, or the main menu
// after the last level; either way the menu shows the level reached.
struct VictoryOn {
    int level;
    int after;
};

class VictoryOnTest : public MenuTest, public ::testing::WithParamInterface<VictoryOn> {};

TEST_P(VictoryOnTest, LevelReachedIsShownOnTheMainMenu) {
    const VictoryOn c = GetParam();
    const Button* levelButton[] = {nullptr, &btnL1, &btnL2, &btnL3};
    std::vector<Step> steps = {
        {Screen::Main, [](const headless::Frame&) { PressCentre(btnLevel); }},
        {Screen::Levels, [&](const headless::Frame&) { PressCentre(*levelButton[c.level]); }},
        {Screen::Main, [](const headless::Frame&) { PressCentre(btnStart); }},
        {Screen::Play,
         [](const headless::Frame&) { game.rescued = levelList[curLevel].victimCount; }},
        {Screen::Victory,
         [](const headless::Frame&) { headless::PushMouseNow(WM_LBUTTONDOWN, 700, 100); }},
    };
    if (c.after != c.level) {
        steps.push_back({Screen::Play,
                         [&](const headless::Frame&) {
                             ExpectFreshLevel(c.after);
                             headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
                         },
                         true});
    }
    steps.push_back({Screen::Main, [&](const headless::Frame& f) {
                         EXPECT_EQ(curLevel, c.after);
                         EXPECT_EQ(nowMenu, 0);
                         ExpectButtons(f, Screen::Main, &btnStart, "back on the menu");
                         headless::Stop(kStillRunning);
                     }});
    EXPECT_EQ(RunSession(steps), kStillRunning);
}

INSTANTIATE_TEST_SUITE_P(Levels, VictoryOnTest,
                         ::testing::Values(VictoryOn{1, 2}, VictoryOn{2, 3}, VictoryOn{3, 3}),
                         [](const ::testing::TestParamInfo<VictoryOn>& info) {
                             return "Level" + std::to_string(info.param.level) + "_Shows" +
                                    std::to_string(info.param.after);
                         });

// The guide: drawn once, closed only by a new left press, taken among all the
// mouse events of a pass. `closes` says whether the events queued while it
// shows close it; otherwise the scripted press at kLatePress does.
struct GuideCase {
    const char* name;
    std::vector<uint16_t> events;
    bool closes;
};

constexpr uint32_t kLatePress = 5'000;

class GuideTest : public MenuTest, public ::testing::WithParamInterface<GuideCase> {};

TEST_P(GuideTest, OnlyALeftPressClosesIt) {
    const GuideCase& c = GetParam();
    headless::MouseAt(kLatePress, WM_LBUTTONDOWN, 50, 550);
    const int helpX = btnHelp.x + 30, helpY = btnHelp.y + 10;
    std::vector<Step> steps = {
        {Screen::Main, [&](const headless::Frame&) { Press(helpX, helpY); }},
        // This frame is drawn by the pass that takes the press; its release
        // follows while the guide shows.
        {Screen::Main,
         [&](const headless::Frame& f) {
             ExpectButtons(f, Screen::Main, &btnHelp, "the press");
             headless::PushMouseNow(WM_LBUTTONUP, helpX, helpY);
         },
         true},
        {Screen::Guide,
         [&](const headless::Frame& f) {
             // Four lines of text on black boxes at x 180.
             for (int y : {160, 220, 280, 340}) {
                 EXPECT_NE(PixelAt(f, 181, y + 1), kSkyColour) << y;
                 EXPECT_EQ(PixelAt(f, 178, y + 1), kSkyColour) << y;
             }
             EXPECT_EQ(PixelAt(f, 181, 158), kSkyColour);
             EXPECT_EQ(PixelAt(f, 181, 372), kSkyColour);
             for (uint16_t kind : c.events) {
                 if (kind == WM_KEYDOWN) {
                     headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
                 } else {
                     headless::PushMouseNow(kind, 400, 300);
                 }
             }
         },
         true},
        // The guide presents nothing more while it waits.
        {Screen::Main,
         [&](const headless::Frame& f) {
             if (c.closes) {
                 EXPECT_LT(f.elapsedMs, kLatePress);
             } else {
                 EXPECT_GE(f.elapsedMs, kLatePress);
             }
             EXPECT_EQ(nowMenu, 0);
             EXPECT_EQ(curMouse.uMsg, 0u);
             EXPECT_EQ(curMouse.x, helpX);
             EXPECT_EQ(curMouse.y, helpY);
             ExpectButtons(f, Screen::Main, &btnHelp, "back from the guide");
             Move(10, 10);
         },
         true},
        NothingLitAfterAMove([] { headless::Stop(kStillRunning); }),
    };
    EXPECT_EQ(RunSession(steps), kStillRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Events, GuideTest,
    ::testing::Values(
        GuideCase{"OthersIgnored",
                  {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MBUTTONDOWN,
                   WM_MOUSEWHEEL, WM_KEYDOWN},
                  false},
        GuideCase{"LeftPressAmongMoves", {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}, true},
        GuideCase{"LeftPressAfterRightPress", {WM_RBUTTONDOWN, WM_LBUTTONDOWN}, true},
        GuideCase{"KeysBeforeLeftPress", {WM_KEYDOWN, WM_KEYDOWN, WM_LBUTTONDOWN}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace menutest
