// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/result.h"

#include <cstdio>

#include "platform/input.h"
#include "platform/system.h"
#include "render/draw.h"
#include "render/menu_state.h"
#include "render/texts.h"
#include "world/game_state.h"

// Paints the whole 800 x 600 window, lays shadowed text over it, presents the frame with
// FlushBatchDraw and holds the caller until the screen is done. The victory loop ends only on a
// click and reports through its return value, curLevel and nowMenu. The crash screen ends by time
// alone and changes none of these.
bool VictoryScreen() {
    for (;;) {
        cleardevice();
        setfillcolor(kVictoryBgColour);
        solidrectangle(0, 0, 800, 600);

        char headline[128];
        std::snprintf(headline, sizeof headline, kVictoryHeadline.text, curLevel);
        DrawTextWithShadow(200, 180, headline, Scaled(kVictoryHeadline.height));
        // The green copy sits on the shadow's position and ignores the shake.
        setcolor(kVictoryHeadlineColour);
        setfont(Scaled(kVictoryHeadline.height), 0, "Arial");
        outtextxy(204, 184, headline);

        DrawTextWithShadow(200, 320, kVictoryHint.text, Scaled(kVictoryHint.height));
        FlushBatchDraw();

        // With one event per 30 ms pass, a click queued behind ten moves is acted on about 300 ms
        // later.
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
    DrawTextWithShadow(220, 260, kCrashTitle.text, Scaled(kCrashTitle.height));
    DrawTextWithShadow(200, 340, kCrashNote.text, Scaled(kCrashNote.height));
    FlushBatchDraw();
    // The frame must be presented before this wait, as nothing is drawn during it.
    Sleep(1500);
}
