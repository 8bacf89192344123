// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The real-window smoke program: opens the SDL window, draws one frame with
// every primitive and a Chinese + Latin string, presents it and then serves
// the window until it is closed.
//
// For the test scripts it writes, on stdout, one line per input event it
// takes ("msg MESSAGE X Y VK CH WHEEL") and one per change of a watched key's held
// state ("held VK 0|1"). With SMOKE_DUMP=FILE set it also writes the surface
// it presented as a binary PPM, so a script can compare it with the window.
// With SMOKE_RETURN set it closes the window itself a second after presenting
// and returns from main, the way the game's exit button ends the program.
#include <cstdio>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"

#include "open_window.h"

namespace {

void DrawFrame() {
    setfillcolor(RGB(34, 139, 34));
    solidrectangle(0, 0, 799, 599);
    setfillcolor(RGB(200, 30, 30));
    solidrectangle(40, 40, 139, 139);
    setfillcolor(RGB(30, 60, 220));
    solidcircle(260, 90, 50);
    const POINT diamond[] = {{420, 40}, {470, 90}, {420, 140}, {370, 90}};
    setfillcolor(RGB(139, 90, 43));
    solidpolygon(diamond, 4);
    setlinestyle(0, 2);
    setlinecolor(RGB(255, 120, 60));
    circle(600, 90, 50);
    setlinecolor(RGB(80, 180, 255));
    line(40, 200, 760, 260);
    setfillcolor(RGB(0, 200, 0));
    setlinecolor(RGB(255, 255, 255));
    fillroundrect(40, 300, 340, 340, 8, 8);
    setfont(32, 0, "Arial");
    settextcolor(RGB(255, 255, 255));
    outtextxy(40, 400, "搜索无人机 Qelvaro 123");
    setfont(20, 0, "Arial");
    outtextxy(40, 460, "当前选择关卡：ZANTREVO 1.5s");
}

void DumpSurface(const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    const int w = getwidth(), h = getheight();
    const uint32_t* p = GetImageBuffer();
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p[i] >> 16),
                                      static_cast<unsigned char>(p[i] >> 8), static_cast<unsigned char>(p[i])};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

}  // namespace

int main() {
    OpenTestWindow();
    DrawFrame();
    FlushBatchDraw();
    if (const char* dump = std::getenv("SMOKE_DUMP")) DumpSurface(dump);
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::getenv("SMOKE_RETURN")) {
        Sleep(1000);
        EndBatchDraw();
        closegraph();
        return 0;
    }

    const int watched[] = {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_SPACE, VK_SHIFT};
    bool held[sizeof watched / sizeof watched[0]] = {};
    for (;;) {
        ExMessage m;
        while (peekmessage(&m, 0xFF, true))
            std::printf("msg %d %d %d %d %u %d\n", m.message, m.x, m.y, m.vkcode, static_cast<unsigned>(m.ch), m.wheel);
        for (size_t i = 0; i < sizeof watched / sizeof watched[0]; ++i) {
            const bool now = GetAsyncKeyState(watched[i]) < 0;
            if (now != held[i]) std::printf("held %d %d\n", watched[i], now ? 1 : 0);
            held[i] = now;
        }
        std::fflush(stdout);
        Sleep(10);
    }
}
