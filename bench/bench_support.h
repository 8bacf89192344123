// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Shared by the benchmarks: the headless surface for those that draw through
// the kit, and the display check of the programs that open a real window.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "render/texts.h"
#include "app/game_loop.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "world/game_state.h"
#include "world/random.h"

inline void OpenBenchSurface() {
    static bool open = false;
    if (open) return;
    headless::Use();
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(800, 600);
    BeginBatchDraw();
    open = true;
}

// For the programs that open a real window: false, after printing that
// `program` is skipped, when there is no X display to open.
inline bool HaveDisplay(const char* program) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    std::printf("%s: skipped, no DISPLAY (run_window_benches.sh starts an Xvfb)\n", program);
    return false;
}

// The frames timed natively (bench_frame.cpp) and in the browser
// (web_frames.cpp).
//
// A busy level-3 frame: casualties revealed, some marked and linked, control
// still with the search drone, a wave expanding and the screen shaking.
inline void PrepareBusyLevel3() {
    SeedGameRandom(1234);
    curLevel = 3;
    InitGame();
    const int count = levelList[3].victimCount;
    for (int i = 0; i < count; ++i) {
        game.victims[i].revealed = 1;
        game.victims[i].status = i % 2 == 0 ? 2 : 1;
    }
    game.search.x = 400;
    game.search.y = 300;
    game.search.hp = 65;
    game.cargo.hp = 30;
    game.hitFlash = 5;
    game.lastWaveTick = 0;
}

// One such frame as the game loop draws it, the wave kept mid-way and the
// shake running on every call.
inline void DrawBusyLevel3Frame() {
    game.waveActive = 1;
    game.waveX = 400;
    game.waveY = 300;
    game.waveRadius = 120;
    shakeFrame = 8;
    DrawGameFrame();
}

// The main menu with the pointer on the second button, as the menu loop
// draws it after laying the buttons out.
inline void PrepareMainMenu() {
    shakeX = shakeY = shakeFrame = 0;
    curLevel = 2;
    InitMainBtn();
    curMouse = {};
    curMouse.x = static_cast<int16_t>(btnLevel.x + btnLevel.w / 2);
    curMouse.y = static_cast<int16_t>(btnLevel.y + btnLevel.h / 2);
}
