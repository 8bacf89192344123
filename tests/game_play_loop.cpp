// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The game loop run on the headless backend: seeded levels played to their
// end by an autopilot steering from the frame hook, and hand-built endings.
#include "app/game_loop.h"

#include <string>

#include "game_play_support.h"
#include "render/draw.h"
#include "render/hud.h"
#include "render/result.h"
#include "render/scene.h"

namespace {

using play_test::Autopilot;
using play_test::CountColour;
using play_test::SameColour;

enum class Screen { Game, Victory, Crash };

// Result screens paint both far corners in their own background colour; a
// game frame never does.
Screen Classify() {
    const COLORREF a = getpixel(0, 0), b = getpixel(799, 599);
    if (SameColour(a, kVictoryBgColour) && SameColour(b, kVictoryBgColour)) return Screen::Victory;
    if (SameColour(a, kCrashBgColour) && SameColour(b, kCrashBgColour)) return Screen::Crash;
    return Screen::Game;
}

class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override { play_test::OpenHeadless(); }
};

// ---------------------------------------------------------------------------
// A seeded level played to victory, and what each click on the victory
// screen leads to.

struct VictoryCase {
    const char* name;
    int level;
    unsigned seed;
    uint16_t click;             // the press on the victory screen
    int levelAfter, menuAfter;  // curLevel and nowMenu once the loop returns
    bool nextLevelPlayed;
};

class VictoryFlowTest : public GameLoopTest, public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(VictoryFlowTest, AutopilotClearsTheLevel) {
    const VictoryCase& c = GetParam();
    curLevel = c.level;
    SeedGameRandom(c.seed);
    const int count = levelList[c.level].victimCount;

    Autopilot pilot;
    bool clicked = false;
    bool sawMarkedRing = false, sawHandOver = false, sawNextLevel = false;
    int victoryFrames = 0, crashFrames = 0, lastGameRescued = -1;
    Obstacle levelObstacles[100];

    uint32_t clickedAt = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        const Screen screen = Classify();
        if (screen == Screen::Crash) {
            ++crashFrames;
            return;
        }
        if (screen == Screen::Victory) {
            ++victoryFrames;
            if (victoryFrames == 1) {
                // The frame that rescued the last casualty was drawn before
                // the rescue; the victory screen follows it directly.
                EXPECT_EQ(lastGameRescued, count - 1);
                EXPECT_GE(game.rescued, count);
                EXPECT_GT(CountColour(204, 184, 799, 300, kVictoryHeadlineColour), 200);
                std::memcpy(levelObstacles, game.obstacles, sizeof levelObstacles);
                pilot.ReleaseAll();
                headless::PushMouseNow(c.click, 400, 300);
                clicked = true;
                clickedAt = f.elapsedMs;
            }
            return;
        }
        if (clicked) {
            // The next level's first frame, with no sleep in between: a fresh
            // map, then Escape.
            sawNextLevel = true;
            EXPECT_EQ(f.elapsedMs, clickedAt);
            EXPECT_EQ(curLevel, c.level + 1);
            EXPECT_EQ(game.rescued, 0);
            EXPECT_EQ(game.cargoMode, 0);
            EXPECT_NE(std::memcmp(levelObstacles, game.obstacles, sizeof levelObstacles), 0);
            headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
            return;
        }
        lastGameRescued = game.rescued;
        for (int i = 0; i < count; ++i) {
            const Victim& v = game.victims[i];
            if (v.active == 1 && v.revealed == 1 && v.status == 2 &&
                SameColour(getpixel(v.x + shakeX, v.y - 10 + shakeY), kVictimMarkedColour))
                sawMarkedRing = true;
        }
        if (game.cargoMode == 1 && !sawHandOver) {
            sawHandOver = true;
            for (int i = 0; i < count; ++i)
                if (game.victims[i].active == 1) {
                    EXPECT_EQ(game.victims[i].status, 2);
                }
        }
        if (!pilot.Steer()) {
            ADD_FAILURE() << "autopilot found no path";
            headless::Stop(1);
        }
    });

    const int status = headless::Run([] {
        RunGameLoop();
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sawMarkedRing);
    EXPECT_TRUE(sawHandOver);
    EXPECT_EQ(victoryFrames, 1);
    EXPECT_EQ(crashFrames, 0);
    EXPECT_EQ(sawNextLevel, c.nextLevelPlayed);
    EXPECT_EQ(curLevel, c.levelAfter);
    EXPECT_EQ(nowMenu, c.menuAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, VictoryFlowTest,
    ::testing::Values(VictoryCase{"Level1LeftClickPlaysLevel2", 1, 11, WM_LBUTTONDOWN, 2, 0, true},
                      VictoryCase{"Level2RightClickOpensLevelSelection", 2, 22, WM_RBUTTONDOWN, 2, 1,
                                  false},
                      VictoryCase{"Level3LeftClickReturnsToMainMenu", 3, 33, WM_LBUTTONDOWN, 3, 0,
                                  false}),
    [](const ::testing::TestParamInfo<VictoryCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A drone flown into obstacles until it is destroyed.

TEST_F(GameLoopTest, DroneFlownIntoObstaclesEndsOnTheCrashScreen) {
    curLevel = 3;
    SeedGameRandom(7);
    Autopilot pilot;
    bool ramming = false;
    int crashFrames = 0, flashFrames = 0, shakenFramesChecked = 0;
    uint32_t crashShownAt = 0;
    int prevHitFlash = 0;
    std::vector<uint32_t> previous;

    headless::OnFlush([&](const headless::Frame& f) {
        if (Classify() == Screen::Crash) {
            ++crashFrames;
            crashShownAt = f.elapsedMs;
            EXPECT_GT(CountColour(220, 260, 500, 330, kTextColour), 100);
            return;
        }
        const Uav& s = game.search;
        if (game.hitFlash > 0) {
            ++flashFrames;
            // Counted down once at the end of the collision frame.
            if (prevHitFlash == 0) {
                EXPECT_EQ(game.hitFlash, 9);
            }
            EXPECT_TRUE(SameColour(getpixel(s.x + shakeX, s.y - 6 + shakeY), kFlashColour));
        } else {
            EXPECT_TRUE(SameColour(getpixel(s.x + shakeX, s.y - 6 + shakeY), kSearchUavColour));
        }
        prevHitFlash = game.hitFlash;

        // A shaken frame: the strip the field uncovers keeps the previous
        // frame's pixels (rows and columns clear of the display and drones).
        if ((shakeX != 0 || shakeY != 0) && !previous.empty()) {
            ++shakenFramesChecked;
            // The first pixel of the strips that changed, clear of the drone.
            int changedX = -1, changedY = -1;
            const auto check = [&](int x, int y) {
                const bool clearOfDrone = std::abs(x - s.x) > 12 || std::abs(y - s.y) > 12;
                if (changedX < 0 && clearOfDrone && f.pixels[y * 800 + x] != previous[y * 800 + x]) {
                    changedX = x;
                    changedY = y;
                }
            };
            // Columns uncovered by shakeX in rows 100..280, rows uncovered by
            // shakeY in columns 300..580.
            const int x0 = shakeX > 0 ? 0 : 801 + shakeX, x1 = shakeX > 0 ? shakeX - 1 : 799;
            const int y0 = shakeY > 0 ? 0 : 601 + shakeY, y1 = shakeY > 0 ? shakeY - 1 : 599;
            for (int y = 100; y <= 280; ++y)
                for (int x = x0; shakeX != 0 && x <= x1; ++x) check(x, y);
            for (int x = 300; x <= 580; ++x)
                for (int y = y0; shakeY != 0 && y <= y1; ++y) check(x, y);
            ASSERT_EQ(changedX, -1) << "changed at " << changedX << "," << changedY;
            // The field itself moved: its edge pixel lies at the offset.
            EXPECT_TRUE(SameColour(getpixel(shakeX > 0 ? shakeX : 799 + shakeX, 200), kFieldColour) ||
                        SameColour(getpixel(shakeX > 0 ? shakeX : 799 + shakeX, 200), kObstacleColour));
        }
        previous.assign(f.pixels, f.pixels + 800 * 600);

        // Fly to a free spot from which one step down-right touches an
        // obstacle, then hold down-right: each knock-back goes up-left and
        // the drone comes straight back.
        if (!ramming) {
            const int dir = pilot.StepTowards(s, [&](int x, int y) {
                return pilot.Blocked(std::min(x + 8, 794), std::min(y + 8, 599));
            });
            ASSERT_NE(dir, Autopilot::kNoPath);
            if (dir == Autopilot::kStay) ramming = true;
        }
        if (ramming) Autopilot::Hold(Autopilot::kDownRight);
    });

    const int status = headless::Run([] {
        RunGameLoop();
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(crashFrames, 1);
    EXPECT_EQ(headless::ElapsedMs() - crashShownAt, 1500u);
    EXPECT_EQ(game.result, 1);
    EXPECT_EQ(game.search.hp, 0);
    // The destroying collision happened in the ending frame: no count-down.
    EXPECT_EQ(game.hitFlash, 10);
    EXPECT_EQ(shakeFrame, 8);
    EXPECT_GE(flashFrames, 1);
    EXPECT_GE(shakenFramesChecked, 1);
    EXPECT_EQ(curLevel, 3);
    EXPECT_EQ(nowMenu, 0);
}

// ---------------------------------------------------------------------------
// Escape: the level ends at the end of the frame that takes the key-press,
// with no screen and no further sleep.

TEST_F(GameLoopTest, EscapeLeavesWithoutAScreen) {
    SeedGameRandom(5);
    headless::KeyAt(200, WM_KEYDOWN, VK_ESCAPE);
    std::vector<uint32_t> flushTimes;
    int resultScreens = 0;
    headless::OnFlush([&](const headless::Frame& f) {
        flushTimes.push_back(f.elapsedMs);
        if (Classify() != Screen::Game) ++resultScreens;
    });
    headless::Run([] {
        RunGameLoop();
        return 0;
    });
    ASSERT_GE(flushTimes.size(), 2u);
    EXPECT_EQ(resultScreens, 0);
    EXPECT_EQ(game.result, 2);
    EXPECT_GE(flushTimes.back(), 200u);
    EXPECT_LT(flushTimes[flushTimes.size() - 2], 200u);
    EXPECT_EQ(headless::ElapsedMs(), flushTimes.back());
    EXPECT_EQ(nowMenu, 0);
    EXPECT_EQ(curLevel, 1);
}

// ---------------------------------------------------------------------------
// Several endings in one frame. The hook rebuilds the level on its first
// frame, before that frame's update: the cargo drone under control at
// (300, 300), one casualty left to rescue, optionally an obstacle under the
// drone (knock-back to (284, 284)) and an Escape key-press.

struct EndingCase {
    const char* name;
    bool lastRescue;
    bool escape;
    int collideWithHp;  // 0: no collision
    Screen shown;       // Game: no result screen
    int result;
    int hitFlash;
};

class SameFrameEndingTest : public GameLoopTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SameFrameEndingTest, FirstMatchingEndWins) {
    const EndingCase& c = GetParam();
    SeedGameRandom(3);
    int gameFrames = 0, victoryFrames = 0, crashFrames = 0;
    headless::OnFlush([&](const headless::Frame&) {
        const Screen screen = Classify();
        if (screen == Screen::Victory) {
            if (++victoryFrames == 1) headless::PushMouseNow(WM_RBUTTONDOWN, 10, 10);
            return;
        }
        if (screen == Screen::Crash) {
            ++crashFrames;
            return;
        }
        if (++gameFrames > 1) return;
        for (Obstacle& o : game.obstacles) o.type = 3;
        game.cargoMode = 1;
        game.cargo = Uav{300, 300, c.collideWithHp > 0 ? c.collideWithHp : 100};
        if (c.collideWithHp > 0) game.obstacles[0] = Obstacle{300, 300, 40, 0};
        const int count = levelList[curLevel].victimCount;
        for (int i = 0; i < count; ++i) game.victims[i].active = 0;
        game.rescued = count - 1;
        const int landX = c.collideWithHp > 0 ? 284 : 300;
        game.victims[0] = c.lastRescue ? Victim{landX, landX, 1, 1, 2} : Victim{600, 500, 1, 1, 2};
        if (c.escape) headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
    });
    headless::Run([] {
        RunGameLoop();
        return 0;
    });
    EXPECT_EQ(gameFrames, 1);
    EXPECT_EQ(victoryFrames, c.shown == Screen::Victory ? 1 : 0);
    EXPECT_EQ(crashFrames, c.shown == Screen::Crash ? 1 : 0);
    EXPECT_EQ(game.result, c.result);
    EXPECT_EQ(game.hitFlash, c.hitFlash);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SameFrameEndingTest,
    ::testing::Values(EndingCase{"VictoryBeatsDestruction", true, false, 20, Screen::Victory, 1, 10},
                      EndingCase{"VictoryBeatsEscape", true, true, 100, Screen::Victory, 2, 10},
                      EndingCase{"DestructionOverwritesEscape", false, true, 20, Screen::Crash, 1, 10},
                      EndingCase{"EscapeAfterACollision", false, true, 100, Screen::Game, 2, 10},
                      EndingCase{"EscapeAlone", false, true, 0, Screen::Game, 2, 0}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

}  // namespace
