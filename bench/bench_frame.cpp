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
#include "platform/headless.h"
#include "platform/text.h"
#include "render/hud.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/scene.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace {

// A busy level-3 frame: casualties revealed, some marked and linked, control
// still with the search drone, a wave expanding and the screen shaking.
void PrepareLevel3() {
    SeedGameRandom(1234);
    curLevel = 3;
    InitGame();
    const int count = levelList[3].victimCount;
    for (int i = 0; i < count; ++i) {
        game.victims[i].revealed = 1;
        game.victims[i].status = i % 2 == 0 ? 2 : 1;
    }
    game.search.x = 400;
    game.search.y = 300;
    game.search.hp = 65;
    game.cargo.hp = 30;
    game.hitFlash = 5;
    game.lastWaveTick = 0;
}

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
    PrepareLevel3();
    TimeFrames(state, [] {
        // Keep the wave mid-way and the shake running on every iteration.
        game.waveActive = 1;
        game.waveX = 400;
        game.waveY = 300;
        game.waveRadius = 120;
        shakeFrame = 8;
        DrawGameFrame();
    });
}
BENCHMARK(BM_GameFrameLevel3)->ArgName("deferred")->Arg(1)->Arg(0);

// The main menu (argument as above) with the pointer on the second button, as the menu loop
// draws it after laying the buttons out.
void BM_MainMenuFrame(benchmark::State& state) {
    OpenBenchSurface();
    shakeX = shakeY = shakeFrame = 0;
    curLevel = 2;
    InitMainBtn();
    curMouse = {};
    curMouse.x = static_cast<int16_t>(btnLevel.x + btnLevel.w / 2);
    curMouse.y = static_cast<int16_t>(btnLevel.y + btnLevel.h / 2);
    TimeFrames(state, [] { DrawMainMenu(); });
}
BENCHMARK(BM_MainMenuFrame)->ArgName("deferred")->Arg(1)->Arg(0);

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
