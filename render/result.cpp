// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/result.h"

#include <cstdio>

#include "platform/input.h"
#include "platform/system.h"
#include "render/draw.h"
#include "render/menu_state.h"
#include "world/game_state.h"

bool VictoryScreen() {
    for (;;) {
        cleardevice();
        setfillcolor(kVictoryBgColour);
        solidrectangle(0, 0, 800, 600);

        char headline[128];
        std::snprintf(headline, sizeof headline, "第%d关 全员获救!", curLevel);
        DrawTextWithShadow(200, 180, headline, Scaled(80));
        // The green copy sits on the shadow's position and ignores the shake.
        setcolor(kVictoryHeadlineColour);
        setfont(Scaled(80), 0, "Arial");
        outtextxy(204, 184, headline);

        DrawTextWithShadow(200, 320, "点击左键：下一关 / 右键返回选关", Scaled(26));
        FlushBatchDraw();

        if (MouseHit()) {
            const MOUSEMSG msg = GetMouseMsg();
            if (msg.uMsg == WM_LBUTTONDOWN) {
                if (curLevel <= 2) {
                    curLevel += 1;
                    return true;
                }
                return false;
            }
            if (msg.uMsg == WM_RBUTTONDOWN) {
                nowMenu = 1;
                return false;
            }
        }
        Sleep(30);
    }
}

void DrawCrashScreen() {
    cleardevice();
    setfillcolor(kCrashBgColour);
    solidrectangle(0, 0, 800, 600);
    DrawTextWithShadow(220, 260, "无人机损毁", Scaled(60));
    DrawTextWithShadow(200, 340, "1.5s后返回菜单", Scaled(22));
    FlushBatchDraw();
    Sleep(1500);
}
