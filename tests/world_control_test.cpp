// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Drone control, collisions and shake: KeyControl, UavMove, CheckUavCrash,
// UpdateShake, driven through the headless backend's held keys and queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "world/game_state.h"
#include "world_support.h"

namespace {

// Checks drone movement, collisions and screen shake by setting the shared globals (game,
// curLevel, shakeFrame, shakeX, shakeY) by hand, calling the world routines and comparing the
// globals afterwards. Input goes in through the headless backend, as held keys that steer a drone
// or as queued events that KeyControl drains. Control runs before the collision checks, so a hit
// is judged at the position just moved to. Table-driven tests that damage drones call SetUp again
// for each row, so that no row inherits hp, result or positions from the one before.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use();
        world_test::ResetWorld(1);
        game.search = Uav{100, 100, 100};
        // x = 0 lies left of the 6 to 794 range that UavMove clamps to, so a cargo drone still at
        // 0 has not been moved at all.
        game.cargo = Uav{0, 300, 100};
    }

    static void Hold(std::initializer_list<int> keys) {
        // Releasing all five keys first makes the list the complete held state: Hold({}) lets go
        // of everything, and successive calls do not add up.
        for (int vk : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE}) headless::SetHeldNow(vk, false);
        for (int vk : keys) headless::SetHeldNow(vk, true);
    }

    // The update half of a frame as far as control and collisions go.
    static void ControlFrame() {
        KeyControl();
        CheckUavCrash(game.search);
        CheckUavCrash(game.cargo);
    }
};

struct MoveCase {
    int x, y;
    std::vector<int> keys;
    int wantX, wantY;
};

TEST_F(ControlTest, UavMoveStepsAndClamps) {
    // A held key moves 8 pixels, opposite keys cancel, and the clamp to x 6..794 and y 6..599
    // comes after the step. From x = 0 with right held the result is 8; clamping first would give
    // 14.
    const MoveCase cases[] = {
        {400, 300, {}, 400, 300},
        {400, 300, {VK_UP}, 400, 292},
        {400, 300, {VK_DOWN}, 400, 308},
        {400, 300, {VK_LEFT}, 392, 300},
        {400, 300, {VK_RIGHT}, 408, 300},
        {400, 300, {VK_UP, VK_DOWN}, 400, 300},
        {400, 300, {VK_LEFT, VK_RIGHT}, 400, 300},
        {400, 300, {VK_UP, VK_RIGHT}, 408, 292},
        {400, 300, {VK_DOWN, VK_LEFT}, 392, 308},
        {400, 10, {VK_UP}, 400, 6},     // 2, clamped to 6
        {400, 599, {VK_DOWN}, 400, 599},  // the bottom limit is 599
        {400, 594, {VK_DOWN}, 400, 599},
        {400, 590, {VK_DOWN}, 400, 598},
        {10, 300, {VK_LEFT}, 6, 300},
        {790, 300, {VK_RIGHT}, 794, 300},
        {794, 300, {VK_RIGHT}, 794, 300},
        {0, 300, {}, 6, 300},           // the parked cargo drone's first move
        {0, 300, {VK_RIGHT}, 8, 300},
        {0, 300, {VK_LEFT}, 6, 300},
        {10, 10, {VK_UP, VK_LEFT}, 6, 6},
    };
    for (const MoveCase& c : cases) {
        Hold({});
        for (int vk : c.keys) headless::SetHeldNow(vk, true);
        // The odd hp of 77 shows that moving leaves health alone.
        Uav u{c.x, c.y, 77};
        UavMove(u);
        EXPECT_EQ(u.x, c.wantX) << "from " << c.x << "," << c.y << " with " << c.keys.size() << " keys";
        EXPECT_EQ(u.y, c.wantY) << "from " << c.x << "," << c.y << " with " << c.keys.size() << " keys";
        EXPECT_EQ(u.hp, 77);
    }
}

TEST_F(ControlTest, KeyControlMovesOnlyTheDroneUnderControl) {
    Hold({VK_RIGHT});
    KeyControl();
    EXPECT_EQ(game.search.x, 108);
    EXPECT_EQ(game.cargo.x, 0);  // parked, untouched while not in control

    // Right is still held here, so the search drone staying at 108 shows that the mode alone
    // decides which drone the keys steer.
    game.cargoMode = 1;
    KeyControl();
    EXPECT_EQ(game.search.x, 108);
    EXPECT_EQ(game.cargo.x, 8);
    EXPECT_EQ(game.cargo.y, 300);
}

TEST_F(ControlTest, EscapeKeyPressesEndTheGameOnce) {
    for (int i = 0; i < 3; ++i) headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
    headless::PushMouseNow(WM_LBUTTONDOWN, 10, 10);
    KeyControl();
    EXPECT_EQ(game.result, 2);
    EXPECT_EQ(InputQueueSize(), 0) << "every pending event is taken";
}

TEST_F(ControlTest, OtherEventsAreTakenAndIgnored) {
    struct Ev { uint16_t kind; int vk; };
    // Escape counts only as a WM_KEYDOWN: its key-up and a WM_CHAR with the same code must both
    // leave result at 0.
    const Ev events[] = {
        {WM_KEYUP, VK_ESCAPE}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, 'Q'},
        {WM_CHAR, VK_ESCAPE},  {WM_KEYDOWN, VK_UP},
    };
    for (const Ev& e : events) headless::PushKeyNow(e.kind, e.vk);
    headless::PushMouseNow(WM_RBUTTONDOWN, 400, 300);
    KeyControl();
    EXPECT_EQ(game.result, 0);
    EXPECT_EQ(InputQueueSize(), 0);
    EXPECT_EQ(game.search.x, 100) << "key-press events do not move the drone; held state does";
    EXPECT_EQ(game.search.y, 100);
}

struct DamageCase {
    int level;
    std::vector<int> hp;  // after each collision; the last one destroys
};

TEST_F(ControlTest, CollisionsCostTheLevelsDamageUntilDestroyed) {
    // A hit costs 20, 28 or 35 hp on levels 1, 2 and 3, and hp stops at 0: on level 2 the last hit
    // takes 16 to 0, not -12.
    const DamageCase cases[] = {
        {1, {80, 60, 40, 20, 0}},
        {2, {72, 44, 16, 0}},
        {3, {65, 30, 0}},
    };
    for (const DamageCase& c : cases) {
        SetUp();
        curLevel = c.level;
        game.obstacles[0] = Obstacle{400, 300, 50, 1};
        for (size_t k = 0; k < c.hp.size(); ++k) {
            // Each hit knocks the drone away, so it is put back on the obstacle's centre to make
            // every call a fresh collision.
            game.cargo.x = 400;
            game.cargo.y = 300;
            CheckUavCrash(game.cargo);
            EXPECT_EQ(game.cargo.hp, c.hp[k]) << "level " << c.level << " collision " << k + 1;
            EXPECT_EQ(game.result, k + 1 == c.hp.size() ? 1 : 0) << "level " << c.level << " collision " << k + 1;
        }
        EXPECT_EQ(game.search.hp, 100);
    }
}

// A square of size 58 at (400, 300) and a drone flying up into it from below:
// the knock-back to the top-left keeps it inside for three frames.
struct KnockCase {
    int level;
    bool keepUpHeld;
    int touchX[3], touchY[3];  // where each collision is detected
    int hp[3];
    int result;
};

TEST_F(ControlTest, KnockBackAlwaysPointsTopLeft) {
    // With up released, each touch is 16 less in x and y than the last, from the knock-back alone.
    // With up held, y also loses the 8-pixel step: 334 - 16 - 8 = 310, then 310 - 16 - 8 = 286.
    const KnockCase cases[] = {
        {1, false, {400, 384, 368}, {334, 318, 302}, {80, 60, 40}, 0},
        {2, false, {400, 384, 368}, {334, 318, 302}, {72, 44, 16}, 0},
        {3, false, {400, 384, 368}, {334, 318, 302}, {65, 30, 0}, 1},
        {1, true, {400, 384, 368}, {334, 310, 286}, {80, 60, 40}, 0},
        {3, true, {400, 384, 368}, {334, 310, 286}, {65, 30, 0}, 1},
    };
    for (const KnockCase& c : cases) {
        SetUp();
        curLevel = c.level;
        game.obstacles[0] = Obstacle{400, 300, 58, 0};
        // At 42 below the centre the drone is still clear; the first step up takes it to 334,
        // where the first hit is expected.
        game.search = Uav{400, 342, 100};
        Hold({VK_UP});
        for (int f = 0; f < 3; ++f) {
            KeyControl();
            EXPECT_EQ(game.search.x, c.touchX[f]) << "level " << c.level << " frame " << f;
            EXPECT_EQ(game.search.y, c.touchY[f]) << "level " << c.level << " frame " << f;
            CheckUavCrash(game.search);
            CheckUavCrash(game.cargo);
            EXPECT_EQ(game.search.x, c.touchX[f] - 16);
            EXPECT_EQ(game.search.y, c.touchY[f] - 16);
            EXPECT_EQ(game.search.hp, c.hp[f]) << "level " << c.level << " frame " << f;
            // Released after the first frame's move, so up acts once in these rows.
            if (!c.keepUpHeld) Hold({});
        }
        // A fourth frame must cost nothing, since the drone now stands at x = 352, 48 left of the
        // centre. On level 3 result is already 1, yet the held key still moves the destroyed
        // drone.
        const int x = game.search.x, y = game.search.y, hp = game.search.hp;
        KeyControl();
        CheckUavCrash(game.search);
        EXPECT_EQ(game.search.hp, hp) << "level " << c.level << ": clear after three collisions";
        EXPECT_EQ(game.search.x, x);
        EXPECT_EQ(game.search.y, c.keepUpHeld ? y - 8 : y);
        EXPECT_EQ(game.result, c.result);
        EXPECT_EQ(game.cargo.hp, 100);
    }
}

TEST_F(ControlTest, OneCollisionPerDronePerCall) {
    game.obstacles[0] = Obstacle{400, 300, 50, 0};
    game.obstacles[1] = Obstacle{410, 300, 50, 1};  // overlaps the first
    // The drone is 5 pixels from both centres. One hit gives x = 405 - 16 = 389 and hp 80;
    // counting both obstacles would give 373 and 60.
    game.search = Uav{405, 300, 100};
    CheckUavCrash(game.search);
    EXPECT_EQ(game.search.x, 389);
    EXPECT_EQ(game.search.y, 284);
    EXPECT_EQ(game.search.hp, 80);
}

TEST_F(ControlTest, CollisionRestartsFlashAndShakeForEitherDrone) {
    struct Case { bool searchHits, cargoHits; int flash, shake, searchHp, cargoHp; };
    const Case cases[] = {
        {false, false, 3, 2, 100, 100},  // no collision: counters untouched
        {true, false, 10, 8, 80, 100},
        {false, true, 10, 8, 100, 80},  // the cargo drone flashes the shared counter
        {true, true, 10, 8, 80, 80},
    };
    for (const Case& c : cases) {
        SetUp();
        game.obstacles[0] = Obstacle{400, 300, 50, 2};
        // Starting at 3 and 2 tells the outcomes apart: untouched counters keep these values,
        // while a hit sets 10 and 8 outright, even when both drones collide in one frame.
        game.hitFlash = 3;
        shakeFrame = 2;
        game.search = c.searchHits ? Uav{400, 300, 100} : Uav{100, 100, 100};
        game.cargo = c.cargoHits ? Uav{410, 310, 100} : Uav{0, 300, 100};
        ControlFrame();
        EXPECT_EQ(game.hitFlash, c.flash);
        EXPECT_EQ(shakeFrame, c.shake);
        EXPECT_EQ(game.search.hp, c.searchHp);
        EXPECT_EQ(game.cargo.hp, c.cargoHp);
        if (c.cargoHits) {
            EXPECT_EQ(game.cargo.x, 394);
            EXPECT_EQ(game.cargo.y, 294);
        }
    }
}

TEST_F(ControlTest, DestructionOverwritesEscapeInTheSameFrame) {
    game.obstacles[0] = Obstacle{400, 300, 50, 1};
    // 20 hp is exactly one level 1 hit, so this collision destroys the drone.
    game.search = Uav{400, 300, 20};
    headless::PushKeyNow(WM_KEYDOWN, VK_ESCAPE);
    KeyControl();
    EXPECT_EQ(game.result, 2);
    // The collision check runs after KeyControl, so its 1 replaces the 2 from Escape; swapping the
    // two calls would change which result survives.
    CheckUavCrash(game.search);
    CheckUavCrash(game.cargo);
    EXPECT_EQ(game.search.hp, 0);
    EXPECT_EQ(game.result, 1);
}

TEST_F(ControlTest, ShakeRunsEightFramesInRangeThenStops) {
    bool sawX[8] = {}, sawY[8] = {};
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SeedGameRandom(seed);
        // These two draws predict the offsets, each from -4 to 3. Seeding again below rewinds the
        // sequence so that UpdateShake receives the same numbers.
        const int wantX = GameRandom() % 8 - 4;
        const int wantY = GameRandom() % 8 - 4;
        SeedGameRandom(seed);
        shakeFrame = 8;
        UpdateShake();
        EXPECT_EQ(shakeX, wantX) << "x is drawn first";
        EXPECT_EQ(shakeY, wantY);
        // The first pass checks the UpdateShake call above, and the loop makes seven more, eight
        // in all. When shakeFrame reaches 0 the last offset is still in place; it takes the ninth
        // call to zero it.
        for (int left = 7; left >= 0; --left) {
            // ASSERT, not EXPECT, because the next line uses the offsets plus 4 as indexes into
            // arrays of eight.
            ASSERT_TRUE(shakeX >= -4 && shakeX <= 3 && shakeY >= -4 && shakeY <= 3);
            sawX[shakeX + 4] = sawY[shakeY + 4] = true;
            EXPECT_EQ(shakeFrame, left);
            if (left > 0) UpdateShake();
        }
        UpdateShake();
        EXPECT_EQ(shakeX, 0);
        EXPECT_EQ(shakeY, 0);
        EXPECT_EQ(shakeFrame, 0);
    }
    // 50 seeds of eight frames give 400 draws per axis, and each of the eight offsets must have
    // turned up on both.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(sawX[i] && sawY[i]) << "offset " << i - 4 << " never drawn";
}

TEST_F(ControlTest, NoShakeDrawsNoRandomNumbers) {
    SeedGameRandom(99);
    const int first = GameRandom();
    SeedGameRandom(99);
    // Leftover offsets make the reset to zero visible. The last check then expects the first
    // number of seed 99, which an idle UpdateShake must not have used up.
    shakeX = 3;
    shakeY = -2;
    UpdateShake();
    EXPECT_EQ(shakeX, 0);
    EXPECT_EQ(shakeY, 0);
    EXPECT_EQ(GameRandom(), first);
}

}  // namespace
