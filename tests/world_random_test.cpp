// The game's random sequence must be the one the desktop's C library gave for
// every seed: the levels of every recorded seed and fixture depend on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "world/random.h"

namespace {

// Values that hold on any platform: the head of seed 1's sequence (the
// widely published first outputs of glibc's rand()), and seed 0 drawing
// seed 1's sequence.
TEST(GameRandom, SeedOneStartsWithTheKnownValues) {
    const int want[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793};
    for (unsigned seed : {1u, 0u}) {
        SeedGameRandom(seed);
        for (int v : want) EXPECT_EQ(GameRandom(), v) << "seed " << seed;
    }
}

#if defined(__GLIBC__)
// Seeds from small to above 2^31 (negative as the fill's signed word), each
// for more draws than a level start takes.
TEST(GameRandom, MatchesTheCLibrarySeedForSeed) {
    for (unsigned seed : {0u, 1u, 2u, 7u, 1310u, 4439u, 123456789u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        SeedGameRandom(seed);
        for (int i = 0; i < 20000; ++i) {
            const int want = std::rand();
            const int got = GameRandom();
            ASSERT_EQ(got, want) << "seed " << seed << " draw " << i;
        }
    }
}
#endif

}  // namespace
