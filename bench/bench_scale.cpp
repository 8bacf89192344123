// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// What drawing the picture of a frame costs (platform/window_fit.h's
// FrameScaler, which both window backends present through): a whole frame
// and a drone-sized changed rectangle, at the whole-number scales of a
// window and the fractional ones of full screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/window_fit.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The screens: 0 an 800 x 600 window (1x), 1 a 1600 x 1200 one (2x), 2 a
// 2400 x 1800 one (3x), 3 full screen on 1920 x 1080 (1.8x), 4 on
// 3840 x 2160 (3.6x), 5 on 1024 x 768 (1.28x).
FrameFit Fit(int64_t screen) {
    switch (screen) {
        case 1: return FitFrame(1600, 1200, kWidth, kHeight);
        case 2: return FitFrame(2400, 1800, kWidth, kHeight);
        case 3: return FillFrame(1920, 1080, kWidth, kHeight);
        case 4: return FillFrame(3840, 2160, kWidth, kHeight);
        case 5: return FillFrame(1024, 768, kWidth, kHeight);
        default: return FitFrame(800, 600, kWidth, kHeight);
    }
}

// Arguments: the screen, and the changed rectangle's side (0: the whole frame).
void BM_ScalePicture(benchmark::State& state) {
    const FrameFit fit = Fit(state.range(0));
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    uint32_t x = 1;
    for (auto& p : frame) {
        x = x * 1664525u + 1013904223u;
        p = (x >> 8) & 0xFFFFFF;
    }
    std::vector<uint32_t> picture(static_cast<size_t>(fit.width) * fit.height);
    FrameScaler scaler;
    scaler.Prepare(fit, kWidth, kHeight);
    const int side = static_cast<int>(state.range(1));
    const PixelRect r = side == 0 ? scaler.Reach(0, 0, kWidth, kHeight) : scaler.Reach(370, 270, side, side);
    for (auto _ : state) {
        scaler.Draw(frame.data(), kWidth, r, picture.data() + static_cast<size_t>(r.y) * fit.width + r.x, fit.width);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    state.counters["window_px"] = static_cast<double>(r.w) * r.h;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(r.w) * r.h);
}
BENCHMARK(BM_ScalePicture)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 60}});

}  // namespace
