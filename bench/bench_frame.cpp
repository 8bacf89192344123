// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// One level-3 game frame as the game loop draws it, from UpdateShake to the
// second drone, and one main-menu frame as the menu loop draws it, next to
// the cost of merely clearing the surface with memset. Each frame ends with
// GetImageBuffer, which hands out the finished pixels (the presentation
// itself is left out).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/game_loop.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "bench_support.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "render/hud.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/scene.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace {

// Times one frame drawn by `draw` per iteration. Argument 1: drawing deferred,
// as the game runs; 0: every call drawn straight through, for
// comparison. Deferral is switched back on at the end.
template <typename Draw>
void TimeFrames(benchmark::State& state, Draw draw) {
    SetDeferredDrawing(state.range(0) != 0);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(GetImageBuffer());
        benchmark::ClobberMemory();
    }
    SetDeferredDrawing(true);
    state.SetItemsProcessed(state.iterations());
}

void BM_GameFrameLevel3(benchmark::State& state) {
    OpenBenchSurface();
    PrepareBusyLevel3();
    TimeFrames(state, [] {
        DrawBusyLevel3Frame();
    });
}
BENCHMARK(BM_GameFrameLevel3)->ArgName("deferred")->Arg(1)->Arg(0);

// The main menu (argument as above) with the pointer on the second button, as the menu loop
// draws it after laying the buttons out.
void BM_MainMenuFrame(benchmark::State& state) {
    OpenBenchSurface();
    PrepareMainMenu();
    TimeFrames(state, [] { DrawMainMenu(); });
}
BENCHMARK(BM_MainMenuFrame)->ArgName("deferred")->Arg(1)->Arg(0);

// The two frames above (deferred) with one drawing layer left out. Argument
// 0: shapes drawn from their arguments instead of from cached spans; 1:
// strings laid out at every call.
template <typename Draw>
void TimeFramesWithout(benchmark::State& state, Draw draw) {
    const int layer = static_cast<int>(state.range(0));
    SetShapeSpans(layer != 0);
    SetTextLayoutCache(layer != 1);
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(GetImageBuffer());
        benchmark::ClobberMemory();
    }
    SetShapeSpans(true);
    SetTextLayoutCache(true);
    state.SetItemsProcessed(state.iterations());
}

void BM_GameFrameLevel3Without(benchmark::State& state) {
    OpenBenchSurface();
    PrepareBusyLevel3();
    TimeFramesWithout(state, [] { DrawBusyLevel3Frame(); });
}
BENCHMARK(BM_GameFrameLevel3Without)->ArgName("layer")->Arg(0)->Arg(1);

void BM_MainMenuFrameWithout(benchmark::State& state) {
    OpenBenchSurface();
    PrepareMainMenu();
    TimeFramesWithout(state, [] { DrawMainMenu(); });
}
BENCHMARK(BM_MainMenuFrameWithout)->ArgName("layer")->Arg(0)->Arg(1);

void BM_FrameMemsetReference(benchmark::State& state) {
    OpenBenchSurface();
    uint32_t* pixels = GetImageBuffer();
    const size_t bytes = static_cast<size_t>(getwidth()) * getheight() * sizeof(uint32_t);
    for (auto _ : state) {
        std::memset(pixels, 0x22, bytes);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FrameMemsetReference);

}  // namespace
