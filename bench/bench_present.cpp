// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// What presenting a frame costs through the SDL window backend, next to a
// plain copy of the surface. Needs an X display (run_window_benches.sh starts
// an Xvfb); without DISPLAY it says so and exits 0.
//
// A present goes: window.cpp compares the frame with the last one shown and
// hands the backend the changed rectangles; the backend copies them into the
// window surface, XShmPutImage of them and a round trip to the server, which
// copies them into its own framebuffer. Times are wall
// clock (the server's copy happens in the Xvfb process while we wait); CPU
// time is reported as well.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "platform/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/texts.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kWords = static_cast<size_t>(kWidth) * kHeight;

// Two full frames that differ in every row.
std::vector<uint32_t> Frame(uint32_t seed) {
    std::vector<uint32_t> f(kWords);
    uint32_t x = seed;
    for (auto& p : f) {
        x = x * 1664525u + 1013904223u;
        p = (x >> 8) & 0xFFFFFF;
    }
    return f;
}

void BM_SurfaceMemcpy(benchmark::State& state) {
    std::vector<uint32_t> src = Frame(1), dst(kWords);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kWords * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWords * 4);
}

// Puts a frame on the surface without timing it, so that only the present is
// measured.
void Load(benchmark::State& state, const std::vector<uint32_t>& frame) {
    state.PauseTiming();
    std::memcpy(GetImageBuffer(), frame.data(), kWords * 4);
    state.ResumeTiming();
}

// Every flush shows a whole new frame (first and last rows changed).
void BM_PresentChangedFrame(benchmark::State& state) {
    const std::vector<uint32_t> a = Frame(2), b = Frame(3);
    bool flip = false;
    for (auto _ : state) {
        Load(state, flip ? a : b);
        flip = !flip;
        FlushBatchDraw();
    }
}

// A flush of the frame already shown: only the comparison, nothing sent.
void BM_PresentUnchangedFrame(benchmark::State& state) {
    const std::vector<uint32_t> a = Frame(4);
    std::memcpy(GetImageBuffer(), a.data(), kWords * 4);
    FlushBatchDraw();
    const uint64_t shown = WindowFramesShown();
    for (auto _ : state) FlushBatchDraw();
    if (WindowFramesShown() != shown) state.SkipWithError("an unchanged frame reached the window");
}

// A menu button lit or put out: 50 rows of 240 pixels change.
void BM_PresentButtonChange(benchmark::State& state) {
    const std::vector<uint32_t> a = Frame(5);
    std::memcpy(GetImageBuffer(), a.data(), kWords * 4);
    FlushBatchDraw();
    uint32_t colour = 0x285078;
    for (auto _ : state) {
        state.PauseTiming();
        colour ^= 0xD7E444;  // between the button's body and its lit colour
        uint32_t* s = GetImageBuffer();
        for (int y = 210; y < 260; ++y)
            for (int x = 280; x < 520; ++x) s[y * kWidth + x] = colour;
        state.ResumeTiming();
        FlushBatchDraw();
    }
}

BENCHMARK(BM_SurfaceMemcpy);
BENCHMARK(BM_PresentChangedFrame)->UseRealTime();
BENCHMARK(BM_PresentUnchangedFrame)->UseRealTime();
BENCHMARK(BM_PresentButtonChange)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!HaveDisplay("qelvaro_bench_present")) return 0;
    UseWindowBackend();
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(kWidth, kHeight, 0);
    BeginBatchDraw();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndBatchDraw();
    closegraph();
    return 0;
}
