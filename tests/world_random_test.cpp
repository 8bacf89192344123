// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The game's random sequence must be the one the desktop's C library gives
// for every seed: the levels of every recorded seed and fixture depend on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "world/game_state.h"
#include "world/random.h"

namespace {

// Values that hold on any platform: the head of seed 1's sequence (the
// widely published first outputs of glibc's rand()), and seed 0 drawing
// seed 1's sequence, from the game's sequence and from the reproduction.
TEST(GameRandom, SeedOneStartsWithTheKnownValues) {
    const int want[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    for (unsigned seed : {1u, 0u}) {
        SeedGameRandom(seed);
        for (int v : want) EXPECT_EQ(GameRandom(), v) << "seed " << seed;
        SeedReproducedRandom(seed);
        for (int v : want) EXPECT_EQ(ReproducedRandom(), v) << "reproduction, seed " << seed;
    }
}

#if defined(__GLIBC__)
const unsigned kSeeds[] = {0u, 1u, 2u, 7u, 1310u, 4439u, 123456789u, 2147483647u, 2147483648u, 4294967295u};

// Seeds from small to above 2^31 (negative as the fill's signed word), each
// for more draws than a level start takes.
TEST(GameRandom, ReproductionMatchesTheCLibrarySeedForSeed) {
    for (unsigned seed : kSeeds) {
        std::srand(seed);
        SeedReproducedRandom(seed);
        for (int i = 0; i < 20000; ++i) {
            const int want = std::rand();
            const int got = ReproducedRandom();
            ASSERT_EQ(got, want) << "seed " << seed << " draw " << i;
        }
    }
}

// Levels 1, 2 and 3 built one after the other from one seed, as a player
// goes through them, starting from a cleared record.
struct ThreeLevels {
    GameState level[3];
};

ThreeLevels BuildThreeLevels(void (*seed)(unsigned), unsigned s) {
    ThreeLevels out;
    std::memset(&game, 0, sizeof game);
    seed(s);
    for (int l = 1; l <= 3; ++l) {
        curLevel = l;
        InitGame();
        out.level[l - 1] = game;
    }
    return out;
}

void SeedWithSrand(unsigned s) { std::srand(s); }

// On glibc the game draws from rand() itself: seeding the C library is
// seeding the game, and each seed builds the levels the reproduction builds
// (those of every platform and every replay fixture).
TEST(GameRandom, SrandThenInitGameBuildsTheReproductionsLevels) {
    ASSERT_TRUE(GameRandomUsesLibc());
    for (unsigned seed : kSeeds) {
        const ThreeLevels first = BuildThreeLevels(SeedWithSrand, seed);
        const ThreeLevels again = BuildThreeLevels(SeedWithSrand, seed);
        SetGameRandomUsesLibc(false);
        const ThreeLevels reproduced = BuildThreeLevels(SeedGameRandom, seed);
        SetGameRandomUsesLibc(true);
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(std::memcmp(&first.level[l], &again.level[l], sizeof(GameState)), 0)
                << "seed " << seed << " level " << l + 1 << ": srand twice, two levels";
            EXPECT_EQ(std::memcmp(&first.level[l], &reproduced.level[l], sizeof(GameState)), 0)
                << "seed " << seed << " level " << l + 1 << ": rand() and the reproduction differ";
        }
    }
}
#else
TEST(GameRandom, DrawsFromTheReproductionOffGlibc) {
    EXPECT_FALSE(GameRandomUsesLibc());
    int drawn[1000];
    SeedGameRandom(4439u);
    for (int& v : drawn) v = GameRandom();
    SeedReproducedRandom(4439u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(drawn[i], ReproducedRandom()) << "draw " << i;
}
#endif

}  // namespace
