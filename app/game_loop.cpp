// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "app/game_loop.h"

#include "platform/graphics.h"
#include "platform/system.h"
#include "render/hud.h"
#include "render/result.h"
#include "render/scene.h"
#include "render/texts.h"
#include "world/game_state.h"

// Runs a level as a cycle of draw, flush and update over the shared game state, with the end
// checks made after each update. Drawing goes from back to front, so the drones land on top of the
// scene and the bars.
void DrawGameFrame() {
    UpdateShake();
    if (PlayMovesByItself(GetTickCount())) KeepAwake();
    DrawGameBg();
    DrawObstacles();
    DrawVictim();
    DrawWave();
    DrawLinkLine();
    DrawCDBar();
    DrawHPBar(game.search, 30, kSearchDroneName.text);
    DrawHPBar(game.cargo, 60, kCargoDroneName.text);
    DrawPosInfo();
    DrawUav(game.search, kSearchUavColour, game.hitFlash > 0);
    DrawUav(game.cargo, kCargoUavColour, false);
}

void RunGameLoop() {
    InitGame();
    for (;;) {
        // Draw first: each frame shows the state the previous update left.
        DrawGameFrame();
        FlushBatchDraw();
        UpdateGameFrame();

        // First match wins: victory beats Escape and destruction.
        if (game.rescued >= levelList[curLevel].victimCount) {
            if (!VictoryScreen()) return;
            // The continue skips the countdown and the pause below, so the fresh level is drawn at
            // once.
            InitGame();
            continue;
        }
        if (game.result == 2) return;
        if (game.result == 1) {
            DrawCrashScreen();
            return;
        }
        // Counted down after the update: a 5 left there is drawn as 4, 3, 2, 1, four flashing
        // frames.
        if (game.hitFlash > 0) game.hitFlash -= 1;
        Sleep(16);
    }
}
