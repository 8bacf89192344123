// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The browser's entry: the game as on the desktop, then the page is told the
// game ended (the player chose to quit), with the game's exit status.
#include <emscripten.h>

#include <cstdint>

#include "app/game_main.h"
#include "platform/system.h"
#include "platform/web/web_backend.h"

// The tick count the game reads, for the browser tests: it must start far
// from zero, as on a desktop that has been up a while.
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t qelvaro_tick_count() { return GetTickCount(); }

int main() {
    UseWebBackend();
    const int status = GameMain();
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded($0); }, status);
    return status;
}
