// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Drives the window backend's rule that only a changed frame reaches the
// window. Runs a table of flushes, each with the change made before it and
// whether the window must receive a frame in that same flush; prints
// "FAIL ..." and exits 1 on the first flush that does otherwise. Then prints
// "ready", keeps flushing the unchanged last frame every 10 ms as the menus
// do, and prints "shown N" whenever the count of frames sent to the window
// changes (an expose makes the backend show the frame again), until closed.
#include <cstdio>

#include "platform/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

#include "open_window.h"

namespace {

constexpr COLORREF kField = RGB(34, 139, 34);

void Scene() {
    setfillcolor(kField);
    solidrectangle(0, 0, 799, 599);
    setfillcolor(RGB(200, 30, 30));
    solidrectangle(40, 40, 139, 139);
    setfillcolor(RGB(30, 60, 220));
    solidcircle(400, 300, 60);
    settextcolor(RGB(255, 255, 255));
    setfont(20, 0, "Arial");
    outtextxy(40, 500, "搜索无人机 123");
}

void Dot(int x, int y, COLORREF colour) {
    setfillcolor(colour);
    solidrectangle(x, y, x, y);
}

struct Step {
    const char* what;
    void (*change)();
    bool shown;  // a frame reaches the window in this flush
};

const Step kSteps[] = {
    {"first frame", [] { Scene(); }, true},
    {"same frame flushed again", [] {}, false},
    {"same scene drawn again", [] { Scene(); }, false},
    {"one pixel at the bottom-right corner", [] { Dot(799, 599, RGB(255, 255, 0)); }, true},
    {"that pixel drawn again", [] { Dot(799, 599, RGB(255, 255, 0)); }, false},
    {"one pixel in the top row and one far below",
     [] {
         Dot(0, 0, RGB(255, 0, 255));
         Dot(700, 450, RGB(0, 255, 255));
     },
     true},
    {"a pixel changed and changed back before the flush",
     [] {
         Dot(10, 300, RGB(1, 2, 3));
         Dot(10, 300, kField);
     },
     false},
    {"the scene again, without the three pixels", [] { Scene(); }, true},
};

}  // namespace

int main() {
    OpenTestWindow();
    for (const Step& step : kSteps) {
        const uint64_t before = WindowFramesShown();
        step.change();
        FlushBatchDraw();
        const bool shown = WindowFramesShown() != before;
        if (shown != step.shown) {
            std::printf("FAIL %s: %s\n", step.what, shown ? "sent to the window" : "not sent to the window");
            std::fflush(stdout);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    uint64_t reported = WindowFramesShown();
    std::printf("shown %llu\n", static_cast<unsigned long long>(reported));
    std::fflush(stdout);
    for (;;) {
        Scene();
        FlushBatchDraw();
        Sleep(10);
        if (WindowFramesShown() != reported) {
            reported = WindowFramesShown();
            std::printf("shown %llu\n", static_cast<unsigned long long>(reported));
            std::fflush(stdout);
        }
    }
}
