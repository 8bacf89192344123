#include "app/game_main.h"
#include "platform/sdl_backend.h"

int main() {
    UseWindowBackend();
    return GameMain();
}
