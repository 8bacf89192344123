// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Plays level 1 to victory in the real window: the game loop as the start
// button runs it, with the shared autopilot (autopilot.h) holding the arrow
// keys and Space from the window backend's present hook, just before each
// update reads them. The victory screen then waits for a click like any other; the script
// (autoplay_victory.sh) watches the window for it and closes the window.
//
//   autoplay SEED
#include <cstdio>
#include <cstdlib>

#include "app/game_loop.h"
#include "game_play_support.h"
#include "platform/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "world/game_state.h"

#include "open_window.h"

namespace {

play_test::Autopilot pilot;

void Steer() {
    if (game.result == 0 && game.rescued < levelList[curLevel].victimCount) pilot.Steer();
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    OpenTestWindow();
    SeedGameRandom(seed);
    curLevel = 1;
    SetWindowPresentHook(Steer);
    RunGameLoop();
    // Only a click on the victory screen (or a crash) gets here; the script
    // closes the window instead, so reaching this line is a failure to report.
    std::printf("left the game loop: level %d, result %d, rescued %d\n", curLevel, game.result, game.rescued);
    return 3;
}
