// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The reference the window figures are measured against: the least an SDL2
// program can do to show an 800 x 600 window the way the game does (the
// window's own surface, no renderer), then idle in a 10 ms loop like the
// menu's, or with the argument `wait` in SDL's event wait.
//
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // `wait`: block in SDL's event wait instead of waking every 10 ms, as a
    // program that only waits in its event loop (the resting game's reference).
    const bool wait = argc > 1 && std::strcmp(argv[1], "wait") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                                          600, SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    // One full frame of a colour, so that the first frame costs a full copy.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 135, 206, 235));
    SDL_UpdateWindowSurface(window);
    for (;;) {
        SDL_Event e;
        if (wait && SDL_WaitEvent(nullptr) == 0) return 1;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                SDL_DestroyWindow(window);
                SDL_Quit();
                return 0;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                SDL_UpdateWindowSurface(window);
        }
        if (!wait) SDL_Delay(10);
    }
}
