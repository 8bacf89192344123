// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "app/game_main.h"

#include <ctime>

#include "app/game_loop.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace {

// Acts on a left press at curMouse's position; false when the exit button was
// pressed and the menu loop must end.
bool ActOnPress() {
    if (nowMenu == 0) {
        if (MouseInButton(btnStart)) {
            RunGameLoop();
        } else if (MouseInButton(btnLevel)) {
            nowMenu = 1;
        } else if (MouseInButton(btnHelp)) {
            DrawHelp();
        } else if (MouseInButton(btnExit)) {
            return false;
        }
    } else if (nowMenu == 1) {
        if (MouseInButton(btnL1)) {
            curLevel = 1;
            nowMenu = 0;
        } else if (MouseInButton(btnL2)) {
            curLevel = 2;
            nowMenu = 0;
        } else if (MouseInButton(btnL3)) {
            curLevel = 3;
            nowMenu = 0;
        } else if (MouseInButton(btnBack)) {
            nowMenu = 0;
        }
    }
    return true;
}

// Takes every mouse event queued for this pass into curMouse. A left press
// ends the reading: the pass draws and acts on it at its own position, and the
// events queued behind it (its release, a move, another press) are taken and
// dropped, so a click whose release arrives within the same 10 ms still counts.
void TakeMouseEvents() {
    bool pressed = false;
    while (MouseHit()) {
        const MOUSEMSG m = GetMouseMsg();
        if (pressed) continue;
        curMouse = m;
        pressed = m.uMsg == WM_LBUTTONDOWN;
    }
}

}  // namespace

int GameMain() {
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(800, 600, 0);
    BeginBatchDraw();
    SeedGameRandom(static_cast<unsigned>(time(nullptr)));
    InitMainBtn();
    InitLevelBtn();
    curLevel = 1;
    nowMenu = 0;

    for (;;) {
        TakeMouseEvents();

        if (nowMenu == 0) {
            DrawMainMenu();
        } else if (nowMenu == 1) {
            DrawLevelSelect();
        }
        FlushBatchDraw();

        if (curMouse.uMsg == WM_LBUTTONDOWN) {
            const bool keepRunning = ActOnPress();
            curMouse.uMsg = 0;
            if (!keepRunning) break;
        }
        Sleep(10);
    }

    EndBatchDraw();
    closegraph();
    return 0;
}
