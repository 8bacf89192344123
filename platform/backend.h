// The boundary between the shared platform code (surface, text, input queue)
// and what actually shows frames and delivers input: the SDL window in the
// game executable, the headless twin in tests. A backend is a table of seven
// functions; initgraph opens whichever one was installed last (headless when
// none was).
#pragma once

#include <cstdint>

struct PlatformBackend {
    const char* name;
    // Opens an 800 x 600 target titled title. On failure writes one line
    // (no newline) into error and returns false.
    bool (*open)(int width, int height, const char* title, char* error, int errorSize);
    void (*close)();
    // Shows the whole surface: width * height words of 0x00RRGGBB.
    // `unchanged`: the pixels are those of the previous present since open.
    void (*present)(const uint32_t* pixels, int width, int height, bool unchanged);
    // Moves pending window events into the input queue and updates held keys.
    void (*pump)();
    uint32_t (*ticks)();
    // Waits ms milliseconds while still pumping.
    void (*sleep)(uint32_t ms);
    // Waits until at least one event was pumped (used by GetMouseMsg when
    // the queue holds no mouse event).
    void (*wait_event)();
};

void SetPlatformBackend(const PlatformBackend* backend);
const PlatformBackend& CurrentPlatformBackend();

// The window title the kit derives: the executable's file name without
// directory and without the part from its last dot on.
const char* ExecutableTitle();
