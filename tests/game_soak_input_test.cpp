// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Input edge cases through the real GameMain, headless: keys released by a
// focus loss while held, a thousand mouse moves in one pass of the menus and
// of the victory screen, and a press that meets a full queue.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "soak_support.h"

namespace {

using soak::Screen;

constexpr int kDone = 81;

// Runs GameMain from a fresh backend, calling `step` at every presented
// frame with its screen; the step stops the run with kDone.
int Session(const std::function<void(const headless::Frame&, Screen)>& step) {
    headless::Options opt;
    opt.timeLimitMs = 10 * 60 * 1000;
    headless::Use(opt);
    soak::ResetGlobals();
    headless::OnFlush([&](const headless::Frame& f) {
        if (f.index == 0) SeedGameRandom(17);
        step(f, soak::Classify(f.pixels));
    });
    const int status = headless::Run([] { return GameMain(); });
    headless::OnFlush(nullptr);
    return status;
}

void PressCentre(const Button& b) { headless::PushMouseNow(WM_LBUTTONDOWN, b.x + b.w / 2, b.y + b.h / 2); }

// An open field: nothing the drone can hit, the search drone in the middle.
void ClearField() {
    for (Obstacle& o : game.obstacles) o = Obstacle{-500, -500, 40, 3};
    game.search.x = 400;
    game.search.y = 300;
}

// ---------------------------------------------------------------------------
// Focus lost while a key is held: the backend releases it (as a focus loss
// does) and the drone stops at once; no wave follows a released Space.

struct HeldCase {
    const char* name;
    int vk;
    int dx, dy;  // per frame while held
};

class FocusLoss : public ::testing::TestWithParam<HeldCase> {};

TEST_P(FocusLoss, DroneStopsWhenTheHeldKeyIsReleased) {
    const HeldCase c = GetParam();
    std::vector<Uav> seen;  // the search drone at each play frame
    int play = 0;
    uint32_t wavesAfterRelease = 0, lastWave = 0;
    const int status = Session([&](const headless::Frame&, Screen s) {
        if (s == Screen::Main && play == 0) PressCentre(btnStart);
        if (s != Screen::Play) return;
        ++play;
        if (play == 1) {
            ClearField();
            headless::SetHeldNow(c.vk, true);
            headless::SetHeldNow(VK_SPACE, true);
            return;
        }
        seen.push_back(game.search);
        if (play == 5) {
            lastWave = game.lastWaveTick;
            headless::SetHeldNow(c.vk, false);
            headless::SetHeldNow(VK_SPACE, false);
        }
        if (play > 5 && game.lastWaveTick != lastWave) ++wavesAfterRelease;
        if (play == 60) headless::Stop(kDone);
    });
    ASSERT_EQ(status, kDone);
    ASSERT_EQ(seen.size(), 59u);
    // seen[k] is play frame k + 2, showing the result of k + 1 updates.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seen[k].x, 400 + c.dx * (k + 1)) << k;
        EXPECT_EQ(seen[k].y, 300 + c.dy * (k + 1)) << k;
    }
    for (size_t k = 4; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].x, seen[3].x) << k;
        EXPECT_EQ(seen[k].y, seen[3].y) << k;
    }
    EXPECT_NE(lastWave, 0u);
    EXPECT_EQ(wavesAfterRelease, 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, FocusLoss,
                         ::testing::Values(HeldCase{"right", VK_RIGHT, 8, 0}, HeldCase{"left", VK_LEFT, -8, 0},
                                           HeldCase{"up", VK_UP, 0, -8}, HeldCase{"down", VK_DOWN, 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A thousand moves in one pass: the queue keeps the first 63 and drops the
// rest. The menu loop drains all of them in its next pass and keeps the last
// one; the victory screen takes one per pass, and a press behind them is seen
// once they are worked off.

TEST(MouseFlood, MenuDrainsAFullQueueInOnePass) {
    int frames = 0, accepted = 0, sizeAfterPush = -1, sizeNextPass = -1;
    MOUSEMSG kept{};
    const int status = Session([&](const headless::Frame&, Screen s) {
        ASSERT_EQ(s, Screen::Main);
        ++frames;
        if (frames == 1) {
            for (int i = 0; i < 1000; ++i) {
                ExMessage ev{};
                ev.message = WM_MOUSEMOVE;
                ev.x = static_cast<int16_t>(i % 800);
                ev.y = static_cast<int16_t>(i / 800 + 10);
                accepted += headless::PushNow(ev);
            }
            sizeAfterPush = InputQueueSize();
        } else if (frames == 2) {
            sizeNextPass = InputQueueSize();
            kept = curMouse;
            headless::Stop(kDone);
        }
    });
    ASSERT_EQ(status, kDone);
    EXPECT_EQ(accepted, kInputQueueCapacity);
    EXPECT_EQ(sizeAfterPush, kInputQueueCapacity);
    EXPECT_EQ(sizeNextPass, 0);
    EXPECT_EQ(kept.uMsg, WM_MOUSEMOVE);
    EXPECT_EQ(kept.x, kInputQueueCapacity - 1);  // the last move that was kept
    EXPECT_EQ(kept.y, 10);
}

TEST(MouseFlood, VictoryScreenWorksOffOneEventPerPass) {
    std::vector<int> sizes;  // queue size at each victory pass
    int victoryPasses = 0;
    bool nextLevelStarted = false;
    const int status = Session([&](const headless::Frame&, Screen s) {
        if (s == Screen::Main && victoryPasses == 0) PressCentre(btnStart);
        if (s == Screen::Play && victoryPasses == 0) game.rescued = levelList[curLevel].victimCount;
        if (s == Screen::Victory) {
            ++victoryPasses;
            if (victoryPasses == 1) {
                for (int i = 0; i < 1000; ++i) headless::PushMouseNow(WM_MOUSEMOVE, i % 800, 200);
            }
            sizes.push_back(InputQueueSize());
            if (victoryPasses == 66) PressCentre(btnStart);  // queue empty by now
            ASSERT_LT(victoryPasses, 200) << "the victory screen never let go";
        }
        if (s == Screen::Play && victoryPasses > 0) {
            nextLevelStarted = true;
            headless::Stop(kDone);
        }
    });
    ASSERT_EQ(status, kDone);
    EXPECT_TRUE(nextLevelStarted);
    EXPECT_EQ(curLevel, 2);
    ASSERT_GE(sizes.size(), 66u);
    // Pass 1 shows 63 queued; each later pass has taken one more.
    for (int k = 0; k < 64; ++k) EXPECT_EQ(sizes[k], kInputQueueCapacity - k) << "pass " << k + 1;
    EXPECT_EQ(sizes[64], 0);
    EXPECT_EQ(victoryPasses, 66);  // the press pushed at pass 66's frame is taken in that pass
}

// ---------------------------------------------------------------------------
// A press behind queued moves: with one slot left it is queued and acted on;
// with the queue full it is dropped, and every move queued before it is still
// taken (the menu keeps the last of them).

struct FullCase {
    const char* name;
    int movesBefore;
    Screen after;
};

class PressOnFullQueue : public ::testing::TestWithParam<FullCase> {};

TEST_P(PressOnFullQueue, OnlyThePressThatFindsNoRoomIsLost) {
    const FullCase c = GetParam();
    int frames = 0;
    bool pushed = false;
    Screen shown = Screen::Other;
    MOUSEMSG kept{};
    const int status = Session([&](const headless::Frame&, Screen s) {
        ++frames;
        if (frames == 1) {
            for (int i = 0; i < c.movesBefore; ++i) headless::PushMouseNow(WM_MOUSEMOVE, 10 + i, 20);
            ExMessage press{};
            press.message = WM_LBUTTONDOWN;
            press.lbutton = true;
            press.x = static_cast<int16_t>(btnLevel.x + 5);
            press.y = static_cast<int16_t>(btnLevel.y + 5);
            pushed = headless::PushNow(press);
        } else if (frames == 2) {
            kept = curMouse;
        } else if (frames == 3) {
            shown = s;
            headless::Stop(kDone);
        }
    });
    ASSERT_EQ(status, kDone);
    EXPECT_EQ(pushed, c.movesBefore < kInputQueueCapacity);
    EXPECT_EQ(shown, c.after) << soak::Name(shown);
    if (!pushed) {
        EXPECT_EQ(kept.uMsg, WM_MOUSEMOVE);
        EXPECT_EQ(kept.x, 10 + c.movesBefore - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fill, PressOnFullQueue,
                         ::testing::Values(FullCase{"one_slot_left", kInputQueueCapacity - 1, Screen::Levels},
                                           FullCase{"full", kInputQueueCapacity, Screen::Main}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
