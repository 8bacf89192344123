// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The level-3 frame of BM_GameFrameLevel3 (bench_frame.cpp), timed without
// Google Benchmark, so that the same measurement runs in a build that has
// none: the Windows build under Wine beside the native one
// (bench/run_wine_benches.sh runs both).
//
//   qelvaro_frame_time [ROUNDS [FRAMES]]     (defaults: 7 rounds of 2000 frames)
//
// Prints each round's mean frame time in µs and their median.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_support.h"

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    OpenBenchSurface();
    PrepareBusyLevel3();
    for (int i = 0; i < frames / 4; ++i) DrawBusyLevel3Frame();  // warm caches and the span tables
    std::vector<double> means;
    volatile uint32_t sink = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            DrawBusyLevel3Frame();
            sink = sink + GetImageBuffer()[i % (800 * 600)];
        }
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        means.push_back(took.count() / frames);
    }
    std::printf("level-3 frame, µs per frame by round:");
    for (double m : means) std::printf(" %.1f", m);
    std::sort(means.begin(), means.end());
    std::printf("\nmedian %.1f µs\n", means[means.size() / 2]);
    return 0;
}
