// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser's side of the frame figures (run_web_benches.sh): the same
// level-3 and main-menu frames as bench_frame.cpp, drawn on the headless
// surface inside the page, timed with the page's clock.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "bench_support.h"

namespace {

// The page's clock counts in steps of 0.1 ms, longer than a frame, so
// frames are timed in batches of kBatch (1 us steps per frame): the median over the batches of a
// batch's time per frame, each frame ending as the game's frames end (the
// finished pixels handed out).
constexpr int kBatch = 100;

template <typename Draw>
double MedianFrameMs(int batches, Draw draw) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(batches));
    for (int b = 0; b < batches; ++b) {
        const double start = emscripten_get_now();
        for (int i = 0; i < kBatch; ++i) {
            draw();
            volatile uint32_t first = GetImageBuffer()[0];
            (void)first;
        }
        times.push_back((emscripten_get_now() - start) / kBatch);
    }
    std::nth_element(times.begin(), times.begin() + batches / 2, times.end());
    return times[static_cast<size_t>(batches / 2)];
}

}  // namespace

extern "C" {

// Median ms per frame over `batches` batches. which: 0 the busy level-3
// frame, 1 the main menu with a button lit.
EMSCRIPTEN_KEEPALIVE double BenchFrameMs(int which, int batches) {
    OpenBenchSurface();
    if (batches < 1) batches = 1;
    if (which == 0) {
        PrepareBusyLevel3();
        return MedianFrameMs(batches, DrawBusyLevel3Frame);
    }
    PrepareMainMenu();
    return MedianFrameMs(batches, DrawMainMenu);
}

}  // extern "C"

int main() { return 0; }
