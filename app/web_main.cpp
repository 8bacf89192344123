// The browser's entry: the game as on the desktop, then the page is told the
// game ended (the player chose to quit), with the game's exit status.
#include <emscripten.h>

#include "app/game_main.h"
#include "platform/web_backend.h"

int main() {
    UseWebBackend();
    const int status = GameMain();
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded($0); }, status);
    return status;
}
