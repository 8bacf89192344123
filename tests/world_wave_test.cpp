// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Search wave, marking and rescue, alone and in the order the game loop's
// update half runs them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/system.h"
#include "world/game_state.h"
#include "world_support.h"

namespace {

// These tests drive the global `game` directly and check its fields after single rule functions,
// or after KeyControl and UpdateGameFrame, which chain them. Time and keys come from the headless
// platform, so a test holds a key, sleeps a chosen number of milliseconds and knows the exact
// tick. Start puts both drones, the clock and the casualties back to a known state. Table-driven
// tests call it or SetUp again for each row, because marks, reveals and rescues would otherwise
// carry over into the next one.
class WaveTest : public ::testing::Test {
protected:
    void SetUp() override { Start(5'000'000); }

    // ResetWorld clears `game`, so the drones and casualties must be placed after it. Its
    // obstacles have a type that UavHitObstacle answers with false, so no crash moves a drone
    // mid-test. All eight casualty slots start active, hidden and unmarked, far from both drones,
    // so a test places just the ones it is about.
    void Start(uint32_t startTick) {
        headless::Options opt;
        opt.startTick = startTick;
        headless::Use(opt);
        world_test::ResetWorld(1);
        game.search = Uav{300, 300, 100};
        game.cargo = Uav{0, 300, 100};
        for (Victim& v : game.victims) v = Victim{700, 550, 1, 0, 1};
    }
};

struct CooldownCase {
    uint32_t startTick;
    uint32_t lastWaveTick;
    uint32_t sleepMs;
    bool launches;
};

TEST_F(WaveTest, LaunchNeedsMoreThan599MsSinceTheLastOne) {
    const uint32_t kNearWrap = 0xFFFFFF00u;  // 256 ms before the tick wraps
    const CooldownCase cases[] = {
        {5'000'000, 5'000'000, 599, false},
        {5'000'000, 5'000'000, 600, true},
        {5'000'000, 0, 0, true},          // level start: allowed at once
        {5'000'000, 5'000'100, 0, true},   // a "last" launch in the future: huge unsigned gap
        {kNearWrap, kNearWrap, 599, false},  // the clock wraps to 343 meanwhile
        {kNearWrap, kNearWrap, 600, true},
        {kNearWrap, kNearWrap, 1000, true},
        {kNearWrap, 0, 0, true},
        {300, 0, 0, false},  // a tick counter only 300 ms old
        {300, 0, 300, true},
    };
    for (const CooldownCase& c : cases) {
        Start(c.startTick);
        game.lastWaveTick = c.lastWaveTick;
        // Neither value is the drone's position, so a refused launch shows as waveX left at -5 and
        // an allowed one as the wave centre jumping to (300, 300).
        game.waveX = -5;
        game.waveY = -6;
        headless::SetHeldNow(VK_SPACE, true);
        Sleep(c.sleepMs);
        // The launch is expected to record exactly this tick, so nothing may advance the clock
        // between this read and LaunchWave. In the first wrap row it is 343, and 343 - 0xFFFFFF00
        // in unsigned 32 bits is 599, which leaves 1 ms of cool-down.
        const uint32_t now = GetTickCount();
        const auto label = ::testing::Message() << "start " << c.startTick << " last " << c.lastWaveTick
                                                << " after " << c.sleepMs;
        // The display's bar reads the same cool-down: ready exactly when a
        // launch is allowed.
        EXPECT_EQ(WaveCooldownLeft(now) == 0, c.launches) << label;
        LaunchWave();
        if (c.launches) {
            EXPECT_EQ(game.lastWaveTick, now) << label;
            EXPECT_EQ(game.waveActive, 1) << label;
            EXPECT_EQ(game.waveX, 300) << label;
            EXPECT_EQ(game.waveY, 300) << label;
        } else {
            EXPECT_EQ(game.lastWaveTick, c.lastWaveTick) << label;
            EXPECT_EQ(game.waveActive, 0) << label;
            EXPECT_EQ(game.waveX, -5) << label;
        }
    }
}

// At tick 5,000,000 with lastWaveTick 0 the cool-down has long run out, so the key is the one
// condition not met.
TEST_F(WaveTest, NoLaunchWithoutSpace) {
    LaunchWave();
    EXPECT_EQ(game.waveActive, 0);
    EXPECT_EQ(game.lastWaveTick, 0u);
}

TEST_F(WaveTest, RelaunchRestartsTheWaveFromTheMovedDrone) {
    headless::SetHeldNow(VK_SPACE, true);
    headless::SetHeldNow(VK_RIGHT, true);
    KeyControl();
    EXPECT_EQ(game.waveX, 308) << "launched after this frame's move";
    for (int i = 0; i < 10; ++i) GrowWave();
    EXPECT_EQ(game.waveRadius, 30);
    // Exactly the cool-down, with Space still held: no fresh key press is needed, and the running
    // wave of radius 30 is replaced rather than finished first.
    Sleep(600);
    KeyControl();
    EXPECT_EQ(game.waveX, 316);
    EXPECT_EQ(game.waveY, 300);
    EXPECT_EQ(game.waveRadius, 0);
    EXPECT_EQ(game.waveActive, 1);
}

TEST_F(WaveTest, NoLaunchInCargoMode) {
    game.cargoMode = 1;
    headless::SetHeldNow(VK_SPACE, true);
    KeyControl();
    EXPECT_EQ(game.waveActive, 0);
    EXPECT_EQ(game.lastWaveTick, 0u);
}

TEST_F(WaveTest, WaveGrowsByThreeAndEndsAfter67Frames) {
    game.waveActive = 1;
    game.waveRadius = 0;
    for (int frame = 1; frame <= 66; ++frame) {
        GrowWave();
        ASSERT_EQ(game.waveRadius, 3 * frame);
        ASSERT_EQ(game.waveActive, 1);
    }
    EXPECT_EQ(game.waveRadius, 198);
    GrowWave();
    EXPECT_EQ(game.waveActive, 0);
    EXPECT_EQ(game.waveRadius, 0);
    // A radius other than 0 tells a wave that is left alone from one that is reset again.
    game.waveRadius = 50;
    GrowWave();
    EXPECT_EQ(game.waveRadius, 50) << "an ended wave does not grow";
}

TEST_F(WaveTest, DetectRevealsTheFullDiscInclusive) {
    struct Case { int x, y, radius, active, waveActive; bool revealed; };
    // Wave centre (400, 300).
    const Case cases[] = {
        {430, 340, 50, 1, 1, true},   // exactly at the radius: 30-40-50
        {430, 341, 50, 1, 1, false},
        {400, 250, 50, 1, 1, true},
        {400, 249, 50, 1, 1, false},
        {410, 310, 50, 1, 1, true},   // inside the ring: a disc, not a ring
        {400, 300, 0, 1, 1, true},    // launch frame: only the centre
        {401, 300, 0, 1, 1, false},
        {410, 310, 50, 0, 1, false},  // rescued casualties are left alone
        {410, 310, 50, 1, 0, false},  // no wave
        {INT_MIN, INT_MIN, 200, 1, 1, false},  // far outside: no overflow
        {INT_MAX, INT_MIN, 200, 1, 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        game.waveX = 400;
        game.waveY = 300;
        game.waveRadius = c.radius;
        game.waveActive = c.waveActive;
        game.victims[1] = Victim{c.x, c.y, c.active, 0, 1};
        // It lies on the wave's centre, so any radius would reveal it; staying hidden shows that
        // the loop stops at the level's casualty count.
        game.victims[3] = Victim{400, 300, 1, 0, 1};  // beyond level 1's three
        DetectVictim();
        EXPECT_EQ(game.victims[1].revealed, c.revealed ? 1 : 0) << c.x << "," << c.y << " r " << c.radius;
        EXPECT_EQ(game.victims[3].revealed, 0);
    }
}

struct ReachCase {
    int dx, dy;
    bool within;
};

// Offsets of the casualty from the drone, used for both marking and rescue. Each axis is tested by
// itself and must stay below 35: (-34, 34) is about 48 pixels away and still counts, so the reach
// is a square, not a disc.
const ReachCase kReach[] = {
    {34, 0, true}, {35, 0, false}, {-34, 34, true}, {-35, 0, false},
    {0, 34, true}, {0, -34, true}, {0, -35, false}, {34, 35, false},
};

TEST_F(WaveTest, SearchDroneMarksRevealedCasualtiesWithinReach) {
    for (const ReachCase& r : kReach) {
        SetUp();
        game.victims[0] = Victim{400 + r.dx, 300 + r.dy, 1, 1, 1};
        game.search = Uav{400, 300, 100};
        PlayerTouchVictim();
        EXPECT_EQ(game.victims[0].status, r.within ? 2 : 1) << r.dx << "," << r.dy;
    }
    struct Case { int active, revealed, status, want; };
    // The casualty sits exactly under the drone, so distance cannot be what decides. The rows are
    // a hidden one, a rescued one and one already marked, and each keeps its status.
    const Case states[] = {{1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 2, 2}};
    for (const Case& c : states) {
        SetUp();
        game.victims[2] = Victim{300, 300, c.active, c.revealed, c.status};
        PlayerTouchVictim();
        EXPECT_EQ(game.victims[2].status, c.want) << c.active << c.revealed << c.status;
    }
}

TEST_F(WaveTest, CargoDroneRescuesMarkedCasualtiesWithinReach) {
    for (const ReachCase& r : kReach) {
        SetUp();
        game.cargo = Uav{400, 300, 100};
        game.victims[0] = Victim{400 + r.dx, 300 + r.dy, 1, 1, 2};
        game.victims[1] = Victim{405, 300, 1, 1, 1};  // unmarked: not taken
        // Starting from 1 shows that a rescue adds to the count instead of setting it.
        game.rescued = 1;
        CargoTouchVictim();
        EXPECT_EQ(game.victims[0].active, r.within ? 0 : 1) << r.dx << "," << r.dy;
        EXPECT_EQ(game.rescued, r.within ? 2 : 1) << r.dx << "," << r.dy;
        EXPECT_EQ(game.victims[1].active, 1);
    }
}

TEST_F(WaveTest, ControlPassesWhenEveryActiveCasualtyIsMarked) {
    struct Case { int status[3]; int active[3]; int level; int want; };
    const Case cases[] = {
        {{2, 2, 2}, {1, 1, 1}, 1, 1},
        {{2, 1, 2}, {1, 1, 1}, 1, 0},
        {{2, 1, 2}, {1, 0, 1}, 1, 1},  // a rescued casualty is skipped
        {{1, 1, 1}, {0, 0, 0}, 1, 1},
        {{2, 2, 2}, {1, 1, 1}, 2, 0},  // level 2 also reads slots 3 and 4, unmarked
    };
    for (const Case& c : cases) {
        SetUp();
        // Must follow SetUp, which puts the level back to 1.
        curLevel = c.level;
        for (int i = 0; i < 3; ++i) game.victims[i] = Victim{100, 100, c.active[i], 1, c.status[i]};
        CheckAllMarkedBlue();
        EXPECT_EQ(game.cargoMode, c.want);
    }
    SetUp();
    game.cargoMode = 1;
    CheckAllMarkedBlue();
    EXPECT_EQ(game.cargoMode, 1) << "never goes back";
}

// The parked cargo drone at (0, 300) already rescues a casualty that the
// search drone marks within its reach, in the marking frame.
TEST_F(WaveTest, ParkedCargoDroneRescuesInTheMarkingFrame) {
    struct Case { int x, y; bool rescued; };
    const Case cases[] = {{34, 300, true}, {35, 300, false}, {20, 266, true}, {20, 265, false}, {20, 334, true},
                          {20, 335, false}};
    for (const Case& c : cases) {
        SetUp();
        // 20 pixels to the side is within marking reach. The other two casualties are already
        // marked, so this mark also triggers the hand-over, and CargoTouchVictim, the last step of
        // the frame, sees the new mark at once.
        game.search = Uav{c.x + 20, c.y, 100};
        game.victims[0] = Victim{c.x, c.y, 1, 1, 1};
        game.victims[1] = Victim{600, 100, 1, 1, 2};
        game.victims[2] = Victim{600, 200, 1, 1, 2};
        UpdateGameFrame();
        EXPECT_EQ(game.victims[0].status, 2);
        EXPECT_EQ(game.victims[0].active, c.rescued ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(game.rescued, c.rescued ? 1 : 0);
        EXPECT_EQ(game.cargoMode, 1);
        EXPECT_EQ(game.cargo.x, 0) << "the cargo drone has not moved yet";
    }
}

// The launch frame's detection sees radius 0 at the moved drone's position.
TEST_F(WaveTest, LaunchFrameRevealsOnlyACasualtyAtTheCentre) {
    game.victims[0] = Victim{308, 300, 1, 0, 1};
    game.victims[1] = Victim{309, 300, 1, 0, 1};
    headless::SetHeldNow(VK_SPACE, true);
    headless::SetHeldNow(VK_RIGHT, true);
    UpdateGameFrame();
    EXPECT_EQ(game.victims[0].revealed, 1);
    EXPECT_EQ(game.victims[1].revealed, 0);
    EXPECT_EQ(game.victims[0].status, 2) << "revealed and within reach: marked in the same frame";
    // One pixel from the drone is well within marking reach, so only being hidden keeps it
    // unmarked.
    EXPECT_EQ(game.victims[1].status, 1);
}

// A whole round on level 1: reveal with one wave, mark all three, hand over,
// fly the cargo drone to each and rescue them.
TEST_F(WaveTest, RevealMarkHandOverAndRescue) {
    // The casualties are 50, 80 and 80 pixels away, all beyond marking reach, so the reveal phase
    // marks none of them. The farther two are reached at radius 81, the 27th growth.
    game.search = Uav{200, 300, 100};
    game.victims[0] = Victim{250, 300, 1, 0, 1};
    game.victims[1] = Victim{200, 380, 1, 0, 1};
    game.victims[2] = Victim{120, 300, 1, 0, 1};
    headless::SetHeldNow(VK_SPACE, true);
    UpdateGameFrame();
    headless::SetHeldNow(VK_SPACE, false);
    for (int f = 0; f < 30; ++f) {  // radius 90 covers all three
        // UpdateGameFrame does not grow the wave; that belongs to the drawing half of a frame, so
        // the test does it by hand.
        GrowWave();
        UpdateGameFrame();
        Sleep(16);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game.victims[i].revealed, 1) << i;
    for (int i = 0; i < 3; ++i) {
        game.search.x = game.victims[i].x;
        game.search.y = game.victims[i].y;
        // Checked before each mark: the hand-over must wait for the third, which switches the mode
        // inside its own UpdateGameFrame.
        EXPECT_EQ(game.cargoMode, 0);
        UpdateGameFrame();
        EXPECT_EQ(game.victims[i].status, 2);
    }
    EXPECT_EQ(game.cargoMode, 1);
    // Fly the cargo drone right along y = 300, then down.
    headless::SetHeldNow(VK_RIGHT, true);
    // At 8 pixels a frame from x = 0, the casualty at 120 is taken at x = 88 and the one at 250 at
    // x = 216. The one at y = 380 stays 80 pixels below the path. The cap of 40 frames ends the
    // loop if a rescue fails.
    for (int f = 0; f < 40 && game.rescued < 2; ++f) UpdateGameFrame();
    EXPECT_EQ(game.rescued, 2);
    EXPECT_EQ(game.victims[1].active, 1);
    headless::SetHeldNow(VK_RIGHT, false);
    headless::SetHeldNow(VK_LEFT, true);
    headless::SetHeldNow(VK_DOWN, true);
    // From (216, 300) the diagonal gets within reach of (200, 380) in its sixth frame alone, at
    // (168, 348), 32 pixels off on both axes. A frame earlier y is 40 off, a frame later x is, so
    // a change to the step or the reach can make this flight miss.
    for (int f = 0; f < 40 && game.rescued < 3; ++f) UpdateGameFrame();
    EXPECT_EQ(game.rescued, 3);
    EXPECT_GE(game.rescued, levelList[curLevel].victimCount);
}

}  // namespace
