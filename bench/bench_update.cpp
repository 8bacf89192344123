// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The update half of one level-3 game frame, KeyControl through
// CargoTouchVictim in the game loop's order, with Right held and a wave
// expanding. Compare with the surface memset reference in the same binary.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "world/game_state.h"

namespace {

void BM_UpdateStep(benchmark::State& state) {
    headless::Use();
    SeedGameRandom(4321);
    curLevel = 3;
    InitGame();
    for (int i = 0; i < levelList[3].victimCount; i += 2) game.victims[i].revealed = 1;
    const Uav start = game.search;
    headless::SetHeldNow(VK_RIGHT, true);

    for (auto _ : state) {
        // Start every iteration from the same spot with a wave mid-way, so
        // the drone does not drift to the edge and the detection has work.
        game.search = start;
        game.result = 0;
        game.waveActive = 1;
        game.waveX = 400;
        game.waveY = 300;
        game.waveRadius = 120;

        UpdateGameFrame();
        benchmark::DoNotOptimize(game);
        benchmark::ClobberMemory();
    }
    headless::SetHeldNow(VK_RIGHT, false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateStep);

}  // namespace
