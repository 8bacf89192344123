// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Puts the real game window straight onto one of the screens that end a
// level, for the real-window tests that need those screens at a known moment
// (tests/window/exit_table.sh): the real SDL backend and the real screen
// routines, without flying a level to its end through xdotool.
//
//   screen_driver victory [LEVEL]   VictoryScreen() for LEVEL (default 1)
//   screen_driver crash [TIMES]     DrawCrashScreen(), held 1500 ms, TIMES
//                                   times in a row (default 1), so that a
//                                   request sent late by a loaded machine
//                                   still lands during a hold
//   screen_driver play              RunGameLoop() on level 1, on a map whose
//                                   search drone has a clear flight to the
//                                   right edge (prints "play seed=S x=X y=Y"
//                                   first, once the map is chosen)
//
// A screen that ends by itself (a click on the victory screen, the end of the
// crash hold) prints one line on stdout and the program exits with status 3,
// so that a test can tell "ended by the close request" (status 0, nothing
// printed) from "the screen was over before the request came":
//   victory next=N level=L menu=M
//   crash queued=Q          (Q: input events still queued after the hold)
//   play over result=R      (game.result when the game loop returned)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/game_loop.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/result.h"
#include "world/game_state.h"

#include "open_window.h"

namespace {

int Usage() {
    std::fprintf(stderr, "%s\n", "usage: screen_driver victory [LEVEL] | crash [TIMES] | play");
    return 2;
}

// True when the search drone of the map InitGame just made can fly right
// from its start to the right edge without touching an obstacle.
bool ClearFlightRight() {
    for (int x = game.search.x; x <= 794; ++x) {
        for (int i = 0; i < levelList[curLevel].obstacleCount; ++i) {
            if (UavHitObstacle(x, game.search.y, game.obstacles[i])) return false;
        }
    }
    return true;
}

// Seeds the game's random sequence so that the game loop's InitGame makes a map with a clear
// flight to the right; returns the seed.
unsigned SeedClearFlight() {
    for (unsigned seed = 1;; ++seed) {
        SeedGameRandom(seed);
        InitGame();
        if (ClearFlightRight()) {
            SeedGameRandom(seed);
            return seed;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const bool victory = std::strcmp(argv[1], "victory") == 0;
    const bool crash = std::strcmp(argv[1], "crash") == 0;
    const bool play = std::strcmp(argv[1], "play") == 0;
    if (!victory && !crash && !play) return Usage();
    const int level = victory && argc > 2 ? std::atoi(argv[2]) : 1;
    const int crashTimes = crash && argc > 2 ? std::atoi(argv[2]) : 1;
    if (level < 1 || level > 3 || crashTimes < 1) return Usage();

    OpenTestWindow();
    InitMainBtn();
    InitLevelBtn();
    curLevel = level;
    nowMenu = 0;
    InitGame();

    if (play) {
        curLevel = 1;
        const unsigned seed = SeedClearFlight();
        std::printf("play seed=%u x=%d y=%d\n", seed, static_cast<int>(game.search.x),
                    static_cast<int>(game.search.y));
        std::fflush(stdout);
        RunGameLoop();
        std::printf("play over result=%d\n", static_cast<int>(game.result));
    } else if (victory) {
        const bool next = VictoryScreen();
        std::printf("victory next=%d level=%d menu=%d\n", next ? 1 : 0, static_cast<int>(curLevel),
                    static_cast<int>(nowMenu));
    } else {
        for (int i = 0; i < crashTimes; ++i) DrawCrashScreen();
        std::printf("crash queued=%d\n", InputQueueSize());
    }
    std::fflush(stdout);
    EndBatchDraw();
    closegraph();
    return 3;
}
