// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Cost of the drawing primitives against the cost of touching every pixel:
// a memset of the surface is the floor, std::fill shows what a plain fill
// loop costs, and BM_BusyFrame draws a frame busier than any the game draws
// through the kit's calls (results in bench/README.md). The kit's calls are
// recorded and drawn when the pixels are asked for, so the kit benchmarks
// end each pass with GetImageBuffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/canvas.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "bench_support.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "render/texts.h"

namespace {

// Times drawing at three depths: raw writes to the pixel memory, canvas primitives called on
// SurfaceCanvas, and whole frames or captions made of kit calls. The raw and canvas passes all
// work on the same 800x600 surface, and their byte counts turn the fill times into comparable
// throughput. DrawBusyFrame builds its picture from a fixed obstacle list, so its passes repeat
// the same work. ClobberMemory ends each pass so that the compiler cannot drop the pixel writes.
void BM_FullSurfaceFill(benchmark::State& state) {
    uint32_t* pixels = GetImageBuffer();
    for (auto _ : state) {
        std::memset(pixels, 0x22, sizeof(uint32_t) * 800 * 600);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_FullSurfaceFill);

void BM_StdFill(benchmark::State& state) {
    uint32_t* pixels = GetImageBuffer();
    for (auto _ : state) {
        // The same green as RGB(34, 139, 34) in DrawBusyFrame, written as 0x00RRGGBB: 34 is 0x22
        // and 139 is 0x8B.
        std::fill(pixels, pixels + 800 * 600, 0x00228B22u);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_StdFill);

void BM_CanvasFill(benchmark::State& state) {
    for (auto _ : state) {
        CanvasFill(SurfaceCanvas(), 0x00228B22u);
        benchmark::ClobberMemory();
    }
    // One pass counts as 800 * 600 * 4 = 1,920,000 bytes, as in the two fills above, so the rates
    // compare directly.
    state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_CanvasFill);

// x and y are the centre and size is the full extent, which drawing halves. Type 0 is a square, 1
// a circle, and any other value a diamond.
struct Obstacle {
    int type, x, y, size;
};

std::vector<Obstacle> MakeObstacles() {
    // The fixed seed gives the same layout on each run with one standard library; the
    // distributions may map the numbers differently in another.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> type(0, 2), x(40, 760), y(40, 560), size(40, 59);
    std::vector<Obstacle> out;
    // Braces evaluate left to right, so the draws are taken as type, x, y, size; reordering them
    // changes the layout. Centres stay 40 or more from the edges and half a size is at most 29, so
    // no shape is clipped.
    for (int i = 0; i < 70; ++i) out.push_back({type(rng), x(rng), y(rng), size(rng)});
    return out;
}

const char* const kStrings[] = {"搜索无人机 耐久: 65/100", "物资运输无人机 耐久: 30/100",
                                "坐标: X=412  Y=305", "第3关 全员获救!", "QelvaroZANTREVO 开始游戏"};
// Paired by index with kStrings; the text loop in DrawBusyFrame runs to 5, so both arrays must
// keep at least that many entries.
const int kStringSizes[] = {16, 16, 20, 28, 24};

void DrawBusyFrame(const std::vector<Obstacle>& obstacles) {
    setfillcolor(RGB(34, 139, 34));
    solidrectangle(0, 0, 800, 600);
    setfillcolor(RGB(102, 68, 34));
    for (const Obstacle& o : obstacles) {
        // Integer halving: sizes 40 to 59 give 20 to 29, and an odd 59 is drawn with the same half
        // as 58.
        const int h = o.size / 2;
        if (o.type == 0) {
            solidrectangle(o.x - h, o.y - h, o.x + h, o.y + h);
        } else if (o.type == 1) {
            solidcircle(o.x, o.y, h);
        } else {
            // Top, right, bottom, left: going round the outline keeps the edges from crossing.
            const POINT diamond[] = {{o.x, o.y - h}, {o.x + h, o.y}, {o.x, o.y + h}, {o.x - h, o.y}};
            solidpolygon(diamond, 4);
        }
    }
    // Set once and not changed again in this frame, so it applies to the outlines that follow.
    setlinestyle(0, 2);
    for (int i = 0; i < 7; ++i) {
        setcolor(i % 2 ? RGB(255, 80, 80) : RGB(80, 180, 255));
        circle(100 + 90 * i, 150 + 40 * (i % 3), 10);
    }
    setcolor(RGB(255, 120, 60));
    circle(400, 300, 100);
    setlinecolor(RGB(80, 180, 255));
    setfillcolor(RGB(40, 40, 40));
    fillroundrect(10, 10, 130, 26, 4, 4);
    setfillcolor(RGB(60, 60, 60));
    solidrectangle(10, 30, 210, 50);
    solidrectangle(10, 60, 210, 80);
    for (int i = 0; i < 5; ++i) {
        setcolor(RGB(255, 255, 255));
        setfont(kStringSizes[i], 0, "Arial");
        // Each caption moves 40 right and 34 down, from (220, 420) to (380, 556), which keeps the
        // rows apart.
        outtextxy(220 + 40 * i, 420 + 34 * i, kStrings[i]);
    }
    for (int d = 0; d < 2; ++d) {
        const int cx = 300 + 200 * d, cy = 500;
        setcolor(d ? RGB(60, 160, 255) : RGB(255, 200, 40));
        circle(cx, cy, 6);
        circle(cx - 4, cy, 2);
        circle(cx + 4, cy, 2);
    }
}

void BM_BusyFrame(benchmark::State& state) {
    OpenBenchSurface();
    // Built before the timed loop, so random generation does not count towards the frame.
    const std::vector<Obstacle> obstacles = MakeObstacles();
    for (auto _ : state) {
        DrawBusyFrame(obstacles);
        benchmark::DoNotOptimize(GetImageBuffer());  // draws the recorded calls
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BusyFrame);

// One caption drawn again and again: after the first call its glyphs come
// from the text cache.
void BM_CachedString(benchmark::State& state) {
    OpenBenchSurface();
    setcolor(RGB(255, 255, 255));
    setfont(16, 0, "Arial");
    outtextxy(15, 30, kStrings[0]);
    for (auto _ : state) {
        outtextxy(15, 30, kStrings[0]);
        benchmark::DoNotOptimize(GetImageBuffer());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CachedString);

// The primitives one by one, at the sizes the game draws them.
void BM_Ring2px(benchmark::State& state) {
    const int r = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CanvasRing(SurfaceCanvas(), 400, 300, r, 2, 0x00FF7838u);
        benchmark::ClobberMemory();
    }
}
// Radii 2, 10 and 100 also occur in DrawBusyFrame: a drone's small circles, the row of seven rings
// and the large central one.
BENCHMARK(BM_Ring2px)->Arg(2)->Arg(10)->Arg(100)->Arg(198);

void BM_Obstacle(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0)), h = 25;
    // Flat x, y pairs: (400, 275), (425, 300), (400, 325), (375, 300). The count passed with them
    // is 4 points, not 8 numbers.
    const int diamond[] = {400, 300 - h, 400 + h, 300, 400, 300 + h, 400 - h, 300};
    for (auto _ : state) {
        if (type == 0)
            CanvasFillRect(SurfaceCanvas(), 400 - h, 300 - h, 400 + h, 300 + h, 0x00664422u);
        else if (type == 1)
            CanvasFillCircle(SurfaceCanvas(), 400, 300, h, 0x00664422u);
        else
            CanvasFillPolygon(SurfaceCanvas(), diamond, 4, 0x00664422u);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Obstacle)->Arg(0)->Arg(1)->Arg(2);

void BM_GuideLine2px(benchmark::State& state) {
    for (auto _ : state) {
        // Falls 129 rows over 613 columns, so a slanted line is timed rather than a horizontal or
        // vertical run.
        CanvasLine(SurfaceCanvas(), 0, 300, 613, 171, 2, 0x0050B4FFu);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GuideLine2px);

void BM_ButtonRoundRect(benchmark::State& state) {
    for (auto _ : state) {
        CanvasFillRoundRect(SurfaceCanvas(), 280, 210, 520, 260, 15, 15, 0x00285078u);
        // Drawn after the body on the same rectangle, so the border stays visible; the time covers
        // both calls.
        CanvasRoundRectOutline(SurfaceCanvas(), 280, 210, 520, 260, 15, 15, 2, 0x00FFFFFFu);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ButtonRoundRect);

}  // namespace
