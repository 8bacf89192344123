// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The pace of play in a real window: the game's own RunGameLoop on a level,
// in the SDL window, with the period between consecutive FlushBatchDraw calls
// taken from a present hook. run_window_benches.sh starts it under Xvfb and
// holds an arrow key down with xdotool while it runs; a Windows build
// (QELVARO_BENCH on) has it in the Win32 window, run under Wine by
// bench/run_wine_benches.sh.
//
//   qelvaro_pace [LEVEL [FRAMES]]     (defaults: level 3, 600 frames)
//
// Prints the mean, median, 99th percentile and largest period in ms, how many
// periods exceeded 17 ms, and in how many frames the arrow key was seen held.
// To keep the level going for all the frames, the hook refills both drones'
// durability; nothing else of the game is changed. A frame is one pass of the
// loop: draw, present, rules, Sleep(16), so its period is 16 ms plus the
// frame's own work plus how late the sleep wakes.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/game_loop.h"
#include "bench_support.h"
#include "platform/graphics.h"
#include "platform/input.h"
#if defined(_WIN32)
#include "platform/win32/win32_backend.h"
#else
#include "platform/sdl/sdl_backend.h"
#endif
#include "platform/system.h"
#include "platform/text.h"
#include "render/menu.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace {

constexpr int kWarmUpFrames = 30;  // the window mapping and first key repeats
int g_frames = 600;
std::vector<int64_t> g_stamps;
int g_heldFrames = 0;

int64_t NowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void Report() {
    std::vector<double> periods;
    for (size_t i = 1; i < g_stamps.size(); ++i) periods.push_back((g_stamps[i] - g_stamps[i - 1]) / 1e6);
    std::vector<double> sorted = periods;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double p : periods) sum += p;
    const double mean = sum / periods.size();
    auto rank = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    const long over17 = std::count_if(periods.begin(), periods.end(), [](double p) { return p > 17.0; });
    std::printf("pace: frames %zu  mean %.3f ms (%.3f x 16)  median %.3f ms  p99 %.3f ms (%.3f x 16)  max %.3f ms  "
                ">17ms %ld  arrow held in %d frames\n",
                periods.size(), mean, mean / 16.0, rank(0.5), rank(0.99), rank(0.99) / 16.0, sorted.back(), over17,
                g_heldFrames);
    std::fflush(stdout);
}

// Runs at each FlushBatchDraw, before the frame is compared and shown.
void OnPresent() {
    static int seen = 0;
    ++seen;
    game.search.hp = 100;
    game.cargo.hp = 100;
    if (seen <= kWarmUpFrames) return;
    g_stamps.push_back(NowNs());
    if (GetAsyncKeyState(VK_LEFT) < 0 || GetAsyncKeyState(VK_RIGHT) < 0 || GetAsyncKeyState(VK_UP) < 0 ||
        GetAsyncKeyState(VK_DOWN) < 0)
        ++g_heldFrames;
    if (static_cast<int>(g_stamps.size()) > g_frames) {
        Report();
        _exit(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!HaveDisplay("qelvaro_pace")) return 0;
    const int level = argc > 1 ? std::atoi(argv[1]) : 3;
    if (argc > 2) g_frames = std::max(10, std::atoi(argv[2]));
    if (level < 1 || level > 3) {
        std::fprintf(stderr, "%s\n", "usage: qelvaro_pace [LEVEL 1-3 [FRAMES]]");
        return 2;
    }
    g_stamps.reserve(static_cast<size_t>(g_frames) + 1);
    UseWindowBackend();
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(800, 600, 0);
    BeginBatchDraw();
    SeedGameRandom(12345);
    curLevel = level;
    std::printf("ready\n");
    std::fflush(stdout);
    SetWindowPresentHook(OnPresent);
    // The level ends only by Escape or victory (durability is refilled); play
    // it again if either happens before the frames are counted.
    for (;;) RunGameLoop();
}
