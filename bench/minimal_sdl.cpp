// The reference the window figures are measured against: the least an SDL2
// program can do to show an 800 x 600 window the way the game does (the
// window's own surface, no renderer), then idle in a 10 ms loop like the menu.
//
// With QELVARO_PRESENT_LOG=FILE it appends, like the game's window backend,
// one line per frame shown: the wall-clock time in microseconds since the
// epoch (comparable with bash's $EPOCHREALTIME). run_window_benches.sh reads
// it for the time to the first frame; CPU and peak memory it reads from /proc.
// The line is "MICROSECONDS new", the game's format for a changed frame.
#include <SDL.h>
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void LogPresent() {
    const char* path = std::getenv("QELVARO_PRESENT_LOG");
    if (!path || !*path) return;
    timeval tv;
    gettimeofday(&tv, nullptr);
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%lld new\n", static_cast<long long>(tv.tv_sec) * 1'000'000 + tv.tv_usec);
        std::fclose(f);
    }
}

}  // namespace

int main() {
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
    LogPresent();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                SDL_DestroyWindow(window);
                SDL_Quit();
                return 0;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                SDL_UpdateWindowSurface(window);
        }
        SDL_Delay(10);
    }
}
