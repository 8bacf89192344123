// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The search-drone start check that InitGame runs once per level start
// (CanFlyToOpenStrip), on level-3 layouts: a start in the open, where the
// flood fill reaches the border strip at once, and a start shut in a pocket
// (seed 1310's first clear candidate), where it fills the whole pocket
// before giving up. BM_InitGameLevel3 is the whole level start around it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "world/game_state.h"

namespace {

struct StartCase {
    unsigned seed;
    int x, y;
};

// Arg 0: seed 4321's start (open); arg 1: the pocket of seed 1310.
void BM_StartFlightCheck(benchmark::State& state) {
    const StartCase cases[] = {{4321, -1, -1}, {1310, 141, 351}};
    const StartCase c = cases[state.range(0)];
    curLevel = 3;
    SeedGameRandom(c.seed);
    InitGame();
    const int x = c.x < 0 ? game.search.x : c.x, y = c.y < 0 ? game.search.y : c.y;
    const bool expectOut = c.x < 0;
    if (CanFlyToOpenStrip(x, y) != expectOut) {
        state.SkipWithError("the layout no longer has the expected start");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(CanFlyToOpenStrip(x, y));
    }
}
BENCHMARK(BM_StartFlightCheck)->Arg(0)->Arg(1);

void BM_InitGameLevel3(benchmark::State& state) {
    curLevel = 3;
    unsigned seed = 0;
    for (auto _ : state) {
        SeedGameRandom(seed++ % 64);
        InitGame();
        benchmark::DoNotOptimize(game);
    }
}
BENCHMARK(BM_InitGameLevel3)->Unit(benchmark::kMillisecond);

}  // namespace
