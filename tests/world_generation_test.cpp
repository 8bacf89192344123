// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Level generation: the spacing and clearance tests, casualty placement, the
// search drone's start, and whole levels built from many seeds, checked
// against an independent replay of the GameRandom() draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "world/game_state.h"
#include "world_support.h"

namespace {

using world_test::kNever;
using world_test::ResetWorld;

int Abs(int v) { return v < 0 ? -v : v; }

// ---------------------------------------------------------------------------
// The test's own flight: moves as the arrow keys make them (8 on one or both
// axes, the centre clamped to 6..794 by 6..599), a touch tested where each
// move ends, searched depth first, left first, for a way to the field's edge.

struct Move {
    int dx, dy;  // -1, 0 or 1
};

struct Flight {
    bool out;                  // the edge can be reached without a touch
    std::vector<Move> moves;  // one way there, when out
};

bool OnFieldEdge(int x, int y) { return x == 6 || x == 794 || y == 6 || y == 599; }

Flight FlyToTheEdge(const Obstacle* obstacles, int count, int x, int y) {
    static const Move kMoves[8] = {{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 1}, {1, 0}};
    struct Node {
        int x, y, next;
        Move from;
    };
    std::vector<Node> path = {{x, y, 0, {0, 0}}};
    std::unordered_set<int> seen = {y * 800 + x};
    while (!path.empty()) {
        if (OnFieldEdge(path.back().x, path.back().y)) {
            Flight f{true, {}};
            for (size_t i = 1; i < path.size(); ++i) f.moves.push_back(path[i].from);
            return f;
        }
        Node& n = path.back();
        if (n.next == 8) {
            path.pop_back();
            continue;
        }
        const Move m = kMoves[n.next++];
        const int nx = std::clamp(n.x + 8 * m.dx, 6, 794), ny = std::clamp(n.y + 8 * m.dy, 6, 599);
        if (!seen.insert(ny * 800 + nx).second) continue;
        bool touch = false;
        for (int i = 0; i < count && !touch; ++i) touch = UavHitObstacle(nx, ny, obstacles[i]);
        if (!touch) path.push_back({nx, ny, 0, m});
    }
    return Flight{false, {}};
}

bool FliesOut(const Obstacle* obstacles, int count, int x, int y) {
    return FlyToTheEdge(obstacles, count, x, y).out;
}

// ---------------------------------------------------------------------------
// Independent replay of a level's generation: what InitGame must produce for
// a seed, given the casualty slots left by earlier levels.

struct Replayed {
    Obstacle obstacles[100];
    Uav search;
    Victim victims[8];
    int obstaclesAtLastTry;
};

bool ReplayNear(const Replayed& r, int count, int x, int y) {
    for (int i = 0; i < count; ++i) {
        const Obstacle& o = r.obstacles[i];
        const int e = o.size / 2 + 25, dx = Abs(x - o.x), dy = Abs(y - o.y);
        if (o.type == 0 && dx < e && dy < e) return true;
        if (o.type == 1 && dx * dx + dy * dy < e * e) return true;
        if (o.type == 2 && dx + dy < e) return true;
    }
    return false;
}

// The start search's draws: candidates until one is clear of the obstacles
// and, with `mustFlyOut`, can fly to the edge.
void ReplayStart(Replayed& r, int count, bool mustFlyOut) {
    for (;;) {
        const int x = 40 + GameRandom() % 160;
        const int y = 50 + GameRandom() % 500;
        bool clear = true;
        for (int i = 0; i < count; ++i)
            if (UavHitObstacle(x, y, r.obstacles[i])) clear = false;
        if (clear && (!mustFlyOut || FliesOut(r.obstacles, count, x, y))) {
            r.search = Uav{x, y, 100};
            return;
        }
    }
}

// With `mustFlyOut` false, the generation as it was before starts had to be
// able to fly out.
Replayed Replay(unsigned seed, int level, const Victim (&before)[8], bool mustFlyOut = true) {
    Replayed r{};
    std::memcpy(r.victims, before, sizeof before);
    const LevelInfo row = levelList[level];
    SeedGameRandom(seed);
    for (int i = 0; i < row.obstacleCount; ++i) {
        for (int t = 1;; ++t) {
            Obstacle o;
            o.size = 40 + GameRandom() % 20;
            o.type = GameRandom() % 3;
            o.x = 80 + GameRandom() % 640;
            o.y = 80 + GameRandom() % 440;
            bool spaced = true;
            for (int j = 0; j < i; ++j)
                if (Abs(o.x - r.obstacles[j].x) < 65 && Abs(o.y - r.obstacles[j].y) < 65) spaced = false;
            if (spaced || t == 600) {
                r.obstacles[i] = o;
                if (!spaced) ++r.obstaclesAtLastTry;
                break;
            }
        }
    }
    ReplayStart(r, row.obstacleCount, mustFlyOut);
    for (int i = 0; i < row.victimCount; ++i) {
        for (int t = 0; t < 800; ++t) {
            const int x = 30 + GameRandom() % 740;
            const int y = 30 + GameRandom() % 540;
            r.victims[i] = Victim{x, y, 1, 0, 1};
            bool crowded = false;
            for (int j = 0; j < row.victimCount; ++j)
                if (j != i && r.victims[j].active == 1 && Abs(x - r.victims[j].x) < 30 &&
                    Abs(y - r.victims[j].y) < 30)
                    crowded = true;
            if (!ReplayNear(r, row.obstacleCount, x, y) && !crowded) break;
        }
    }
    return r;
}

void ExpectMatchesReplay(const Replayed& r, int level, unsigned seed) {
    const LevelInfo row = levelList[level];
    for (int i = 0; i < row.obstacleCount; ++i) {
        const Obstacle &a = game.obstacles[i], &b = r.obstacles[i];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.size == b.size && a.type == b.type)
            << "level " << level << " seed " << seed << " obstacle " << i;
    }
    ASSERT_EQ(game.search.x, r.search.x) << "seed " << seed;
    ASSERT_EQ(game.search.y, r.search.y) << "seed " << seed;
    for (int i = 0; i < 8; ++i) {
        const Victim &a = game.victims[i], &b = r.victims[i];
        ASSERT_TRUE(a.x == b.x && a.y == b.y && a.active == b.active && a.revealed == b.revealed &&
                    a.status == b.status)
            << "level " << level << " seed " << seed << " casualty " << i;
    }
}

// ---------------------------------------------------------------------------

TEST(IsSpaceEnough, ComparesCentresOnBothAxesWithTheFirstN) {
    ResetWorld(1);
    game.obstacles[0] = Obstacle{400, 300, 59, 0};
    game.obstacles[1] = Obstacle{100, 100, 40, 1};
    struct Case { int x, y, n; bool enough; };
    const Case cases[] = {
        {400, 300, 0, true},   // nothing placed yet
        {400, 300, 1, false},
        {464, 364, 1, false},  // 64 on both axes
        {336, 236, 1, false},
        {465, 300, 1, true},   // 65 on x is enough
        {400, 365, 1, true},
        {335, 364, 1, true},
        {100, 100, 1, true},   // obstacle 1 is not among the first one
        {100, 100, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSpaceEnough(c.x, c.y, c.n), c.enough) << c.x << "," << c.y << " n=" << c.n;
}

TEST(IsNearObstacle, StrictClearanceOfTwentyFivePerShape) {
    struct Case { int type, x, y; bool near; };
    // Obstacle at (400, 300), size 51: h = 25, clearance edge e = 50.
    const Case cases[] = {
        {0, 449, 349, true},  {0, 450, 300, false}, {0, 400, 350, false}, {0, 351, 251, true},
        {1, 449, 300, true},  {1, 450, 300, false}, {1, 429, 340, true},
        {1, 430, 340, false},  // 30^2 + 40^2 == 50^2: not near (strict)
        {2, 420, 329, true},  {2, 420, 330, false}, {2, 351, 300, true}, {2, 350, 300, false},
        {kNever, 400, 300, false},
        {1, INT_MIN, INT_MIN, false},  // far outside: no overflow, not near
        {1, INT_MAX, INT_MAX, false},
        {2, INT_MIN, INT_MAX, false},
    };
    for (const Case& c : cases) {
        ResetWorld(1);
        game.obstacles[5] = Obstacle{400, 300, 51, c.type};
        EXPECT_EQ(IsNearObstacle(c.x, c.y), c.near) << "type " << c.type << " at " << c.x << "," << c.y;
    }
}

TEST(IsNearObstacle, ReadsOnlyTheLevelsObstacles) {
    ResetWorld(1);  // 30 obstacles
    game.obstacles[30] = Obstacle{400, 300, 59, 0};
    EXPECT_FALSE(IsNearObstacle(400, 300));
    curLevel = 2;  // 50 obstacles
    EXPECT_TRUE(IsNearObstacle(400, 300));
}

TEST(PtInOtherVictim, ActiveOthersWithinThirtyOnBothAxes) {
    struct Case { int level, slot, active, x, y, index; bool inOther; };
    const Case cases[] = {
        {1, 1, 1, 229, 229, 0, true},
        {1, 1, 1, 171, 171, 0, true},
        {1, 1, 1, 230, 200, 0, false},
        {1, 1, 1, 200, 170, 0, false},
        {1, 1, 0, 200, 200, 0, false},  // rescued casualties are ignored
        {1, 1, 1, 200, 200, 1, false},  // its own slot is skipped
        {1, 3, 1, 200, 200, 0, false},  // slot 3 is beyond level 1's three
        {2, 3, 1, 200, 200, 0, true},
        {3, 6, 1, 200, 200, 6, false},
        {3, 6, 1, 200, 200, 2, true},   // a slot after index, not yet placed
    };
    for (const Case& c : cases) {
        ResetWorld(c.level);
        game.victims[c.slot] = Victim{200, 200, c.active, 0, 1};
        EXPECT_EQ(PtInOtherVictim(c.x, c.y, c.index), c.inOther)
            << "level " << c.level << " slot " << c.slot << " active " << c.active << " at " << c.x << ","
            << c.y << " index " << c.index;
    }
}

// Which candidate SpawnVictim keeps when one old casualty sits next to the
// first candidate; no obstacle is near anything.
TEST(SpawnVictim, SkipsCandidatesNextToActiveOtherSlots) {
    constexpr unsigned kSeed = 11;
    SeedGameRandom(kSeed);
    const int x1 = 30 + GameRandom() % 740, y1 = 30 + GameRandom() % 540;
    const int x2 = 30 + GameRandom() % 740, y2 = 30 + GameRandom() % 540;
    ASSERT_TRUE(Abs(x1 - x2) > 100 || Abs(y1 - y2) > 100) << "pick a seed with distant candidates";

    struct Case { int level, index, blockerSlot, blockerActive, offX, offY; bool second; };
    const Case cases[] = {
        {1, 0, 1, 1, 0, 0, true},
        {1, 0, 2, 1, 29, -29, true},
        {1, 0, 2, 1, 30, 0, false},
        {1, 0, 2, 1, 0, -30, false},
        {1, 0, 1, 0, 0, 0, false},  // inactive slot
        {1, 1, 1, 1, 0, 0, false},  // the slot being placed
        {1, 0, 3, 1, 0, 0, false},  // beyond level 1's casualty count
        {2, 0, 3, 1, 0, 0, true},
        {3, 2, 6, 1, 5, 5, true},
    };
    for (const Case& c : cases) {
        ResetWorld(c.level);
        game.victims[c.blockerSlot] = Victim{x1 + c.offX, y1 + c.offY, c.blockerActive, 1, 2};
        SeedGameRandom(kSeed);
        SpawnVictim(game.victims[c.index], c.index);
        const Victim& v = game.victims[c.index];
        EXPECT_EQ(v.x, c.second ? x2 : x1) << "level " << c.level << " blocker slot " << c.blockerSlot;
        EXPECT_EQ(v.y, c.second ? y2 : y1) << "level " << c.level << " blocker slot " << c.blockerSlot;
        EXPECT_EQ(v.active, 1);
        EXPECT_EQ(v.revealed, 0);
        EXPECT_EQ(v.status, 1);
    }
}

TEST(SpawnVictim, KeepsTheEightHundredthCandidateWhenNothingIsFree) {
    constexpr unsigned kSeed = 23;
    SeedGameRandom(kSeed);
    int lastX = 0, lastY = 0;
    for (int i = 0; i < 800; ++i) {
        lastX = 30 + GameRandom() % 740;
        lastY = 30 + GameRandom() % 540;
    }
    const int nextDraw = GameRandom();

    ResetWorld(1);
    game.obstacles[0] = Obstacle{400, 300, 2000, 0};  // its clearance covers the field
    game.victims[2] = Victim{1, 2, 0, 1, 2};
    SeedGameRandom(kSeed);
    SpawnVictim(game.victims[2], 2);
    EXPECT_EQ(game.victims[2].x, lastX);
    EXPECT_EQ(game.victims[2].y, lastY);
    EXPECT_EQ(game.victims[2].active, 1);
    EXPECT_EQ(game.victims[2].revealed, 0);
    EXPECT_EQ(game.victims[2].status, 1);
    EXPECT_EQ(GameRandom(), nextDraw) << "exactly 1600 draws";
}

// ---------------------------------------------------------------------------
// Whole levels.

class InitGameTest : public ::testing::TestWithParam<int> {};

TEST_P(InitGameTest, BuildsAValidLevelForEverySeed) {
    const int level = GetParam();
    const LevelInfo row = levelList[level];
    int lastTryTotal = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        // A state left by an earlier game: every field dirty, no old slot active.
        std::memset(&game, 0x5A, sizeof game);
        curLevel = level;
        shakeX = -3;
        shakeY = 2;
        shakeFrame = 5;
        const GameState before = game;
        Victim inactive[8];
        std::memcpy(inactive, before.victims, sizeof inactive);
        const Replayed expected = Replay(seed, level, inactive);
        lastTryTotal += expected.obstaclesAtLastTry;

        SeedGameRandom(seed);
        InitGame();
        ExpectMatchesReplay(expected, level, seed);

        for (int i = 0; i < row.obstacleCount; ++i) {
            const Obstacle& o = game.obstacles[i];
            ASSERT_TRUE(o.size >= 40 && o.size <= 59 && o.type >= 0 && o.type <= 2 && o.x >= 80 &&
                        o.x <= 719 && o.y >= 80 && o.y <= 519)
                << "seed " << seed << " obstacle " << i;
            if (level != 1) continue;
            for (int j = 0; j < i; ++j)
                ASSERT_FALSE(Abs(o.x - game.obstacles[j].x) < 65 && Abs(o.y - game.obstacles[j].y) < 65)
                    << "seed " << seed << " obstacles " << j << " and " << i;
        }
        for (int i = row.obstacleCount; i < 100; ++i)
            ASSERT_EQ(std::memcmp(&game.obstacles[i], &before.obstacles[i], sizeof(Obstacle)), 0);

        ASSERT_TRUE(game.search.x >= 40 && game.search.x <= 199 && game.search.y >= 50 && game.search.y <= 549);
        for (int i = 0; i < row.obstacleCount; ++i)
            ASSERT_FALSE(UavHitObstacle(game.search.x, game.search.y, game.obstacles[i])) << "seed " << seed;
        ASSERT_TRUE(FliesOut(game.obstacles, row.obstacleCount, game.search.x, game.search.y)) << "seed " << seed;

        ASSERT_EQ(game.search.hp, 100);
        ASSERT_EQ(game.cargo.x, 0);
        ASSERT_EQ(game.cargo.y, 300);
        ASSERT_EQ(game.cargo.hp, 100);
        ASSERT_EQ(game.result, 0);
        ASSERT_EQ(game.rescued, 0);
        ASSERT_EQ(game.lastWaveTick, 0u);
        ASSERT_EQ(game.waveActive, 0);
        ASSERT_EQ(game.waveRadius, 0);
        ASSERT_EQ(game.cargoMode, 0);
        ASSERT_EQ(game.hitFlash, 0);
        ASSERT_EQ(shakeFrame, 0);
        ASSERT_EQ(shakeX, 0);
        ASSERT_EQ(shakeY, 0);
        ASSERT_EQ(game.waveX, before.waveX);
        ASSERT_EQ(game.waveY, before.waveY);

        for (int i = 0; i < row.victimCount; ++i) {
            const Victim& v = game.victims[i];
            ASSERT_TRUE(v.x >= 30 && v.x <= 769 && v.y >= 30 && v.y <= 569) << "seed " << seed;
            ASSERT_TRUE(v.active == 1 && v.revealed == 0 && v.status == 1) << "seed " << seed;
        }
        for (int i = row.victimCount; i < 8; ++i)
            ASSERT_EQ(std::memcmp(&game.victims[i], &before.victims[i], sizeof(Victim)), 0);
    }
    // Level 1 always finds spaced spots; the crowded levels run out of room
    // and place obstacles at their 600th candidate.
    if (level == 1)
        EXPECT_EQ(lastTryTotal, 0);
    else
        EXPECT_GT(lastTryTotal, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, InitGameTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

// Casualties of an earlier level that are still active (it ended by Escape or
// destruction) push the new casualties away until their slots are placed.
TEST(InitGame, AvoidsOldActiveSlotsUntilTheyArePlaced) {
    Victim oldActive[8], oldInactive[8];
    for (int i = 0; i < 8; ++i) {
        oldActive[i] = Victim{100 + 80 * i, 150 + 40 * i, 1, 1, 2};
        oldInactive[i] = oldActive[i];
        oldInactive[i].active = 0;
    }
    int seedsChanged = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const Replayed withOld = Replay(seed, 3, oldActive);
        const Replayed without = Replay(seed, 3, oldInactive);
        if (std::memcmp(withOld.victims, without.victims, sizeof withOld.victims) != 0) ++seedsChanged;

        ResetWorld(3);
        std::memcpy(game.victims, oldActive, sizeof oldActive);
        SeedGameRandom(seed);
        InitGame();
        ExpectMatchesReplay(withOld, 3, seed);
        EXPECT_EQ(game.victims[7].x, oldActive[7].x);  // beyond level 3's seven: untouched
        EXPECT_EQ(game.victims[7].active, 1);
    }
    EXPECT_GT(seedsChanged, 0) << "the old slots never mattered: the check proves nothing";
}

// A level with fewer casualties leaves the higher slots to a later, larger level.
TEST(InitGame, SmallerLevelLeavesHigherSlotsUntouched) {
    ResetWorld(3);
    SeedGameRandom(5);
    InitGame();
    Victim level3[8];
    std::memcpy(level3, game.victims, sizeof level3);
    curLevel = 1;
    SeedGameRandom(6);
    InitGame();
    for (int i = 3; i < 7; ++i) {
        EXPECT_EQ(game.victims[i].x, level3[i].x);
        EXPECT_EQ(game.victims[i].y, level3[i].y);
        EXPECT_EQ(game.victims[i].active, 1);
    }
}

// ---------------------------------------------------------------------------
// The search drone's start.

// Level-3 seeds whose first clear start candidate lies in a pocket closed by
// overlapping obstacles, left only through a crash. The level keeps its
// obstacles and takes the next candidate that can fly out, and the drone
// then flies out for real, through UavMove and CheckUavCrash. Around the old
// start, the game's own check agrees with the flight at every clear point.
TEST(InitGame, StartInAClosedPocketIsDrawnAgain) {
    headless::Use();
    const int count = levelList[3].obstacleCount;
    for (unsigned seed : {1310u, 4439u, 6279u, 9696u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        world_test::ResetWorld(3);
        Victim inactive[8];
        std::memcpy(inactive, game.victims, sizeof inactive);
        const Replayed before = Replay(seed, 3, inactive, false);
        ASSERT_FALSE(FliesOut(before.obstacles, count, before.search.x, before.search.y))
            << "the old start is not in a closed pocket";
        SeedGameRandom(seed);
        InitGame();
        ExpectMatchesReplay(Replay(seed, 3, inactive), 3, seed);
        EXPECT_TRUE(game.search.x != before.search.x || game.search.y != before.search.y);

        int inPocket = 0, open = 0;
        for (int y = before.search.y - 40; y <= before.search.y + 40; y += 3) {
            for (int x = before.search.x - 40; x <= before.search.x + 40; x += 3) {
                bool clear = true;
                for (int i = 0; i < count; ++i)
                    if (UavHitObstacle(x, y, game.obstacles[i])) clear = false;
                if (!clear) continue;
                const bool out = FliesOut(game.obstacles, count, x, y);
                ASSERT_EQ(CanFlyToOpenStrip(x, y), out) << "at " << x << "," << y;
                ++(out ? open : inPocket);
            }
        }
        EXPECT_GT(inPocket, 0);
        EXPECT_GT(open, 0);

        const Flight flight = FlyToTheEdge(game.obstacles, count, game.search.x, game.search.y);
        ASSERT_TRUE(flight.out);
        for (const Move& m : flight.moves) {
            headless::SetHeldNow(VK_LEFT, m.dx < 0);
            headless::SetHeldNow(VK_RIGHT, m.dx > 0);
            headless::SetHeldNow(VK_UP, m.dy < 0);
            headless::SetHeldNow(VK_DOWN, m.dy > 0);
            UavMove(game.search);
            CheckUavCrash(game.search);
            ASSERT_EQ(game.search.hp, 100) << "crashed at " << game.search.x << "," << game.search.y;
        }
        EXPECT_TRUE(OnFieldEdge(game.search.x, game.search.y));
    }
    for (int vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) headless::SetHeldNow(vk, false);
}

// The start search alone, over many random streams on real layouts of each
// level (level 3's with pockets among them): where the first clear candidate
// can fly out it is kept, exactly as before flying out was asked for;
// otherwise the first later candidate that is clear and can fly out. Either
// way the search takes the draws of the candidates it looked at and no more,
// so the casualties that follow are drawn as before.
struct StartLayouts {
    int level;
    std::vector<unsigned> seeds;
};

class PlaceSearchDroneTest : public ::testing::TestWithParam<StartLayouts> {};

TEST_P(PlaceSearchDroneTest, KeepsTheFirstClearCandidateUnlessItIsShutIn) {
    constexpr unsigned kStreams = 300;
    const StartLayouts& c = GetParam();
    const int count = levelList[c.level].obstacleCount;
    int shutIn = 0;
    for (unsigned seed : c.seeds) {
        world_test::ResetWorld(c.level);
        SeedGameRandom(seed);
        InitGame();
        Replayed r{};
        std::memcpy(r.obstacles, game.obstacles, sizeof r.obstacles);
        for (unsigned stream = 0; stream < kStreams; ++stream) {
            SeedGameRandom(stream);
            ReplayStart(r, count, false);
            const bool firstFliesOut = FliesOut(r.obstacles, count, r.search.x, r.search.y);
            shutIn += !firstFliesOut;
            SeedGameRandom(stream);
            ReplayStart(r, count, !firstFliesOut);
            const int nextDraw = GameRandom();

            SeedGameRandom(stream);
            PlaceSearchDrone();
            ASSERT_EQ(game.search.x, r.search.x) << "seed " << seed << " stream " << stream;
            ASSERT_EQ(game.search.y, r.search.y) << "seed " << seed << " stream " << stream;
            ASSERT_EQ(GameRandom(), nextDraw) << "seed " << seed << " stream " << stream;
        }
    }
    if (c.level == 3) {
        EXPECT_GT(shutIn, 0) << "no stream met a pocket: the check proves little";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlaceSearchDroneTest,
                         ::testing::Values(StartLayouts{1, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           StartLayouts{2, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           StartLayouts{3, {1310, 4439, 6279, 9696, 1, 2, 3, 4}}),
                         [](const ::testing::TestParamInfo<StartLayouts>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
