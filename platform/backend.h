// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The boundary between the shared platform code (surface, text, input queue)
// and what actually shows frames and delivers input: the SDL window on the
// Linux desktop, the Win32 window on Windows, the page's canvas in the
// browser, the headless twin in tests. A backend is a table of
// functions; initgraph opens whichever one was installed last. The kit names
// none of them: the program's entry installs its own.
#pragma once

#include <cstdint>

// A rectangle of a frame: columns [x, x + w), rows [y, y + h).
struct FrameRect {
    int x, y, w, h;
};

// What a present shows of its frame, worked out by window.cpp, the one place
// that decides whether a frame changed: the rectangles holding every pixel
// that differs from the backend's last frame shown (its shown_frame), or the
// whole frame when the backend keeps none. `untouched`: nothing wrote the
// surface since the previous present since open, so no rectangle is given
// and none was looked for.
constexpr int kMaxFrameRects = 16;
struct FrameChange {
    bool untouched;
    int count;
    const FrameRect* rects;  // at most kMaxFrameRects
};

struct PlatformBackend {
    // Opens an 800 x 600 target titled title. On failure writes one line
    // (no newline) into error and returns false.
    bool (*open)(int width, int height, const char* title, char* error, int errorSize);
    void (*close)();
    // Shows a frame of width * height words of 0x00RRGGBB: what `change`
    // names of it.
    void (*present)(const uint32_t* pixels, int width, int height, const FrameChange& change);
    // Moves pending window events into the input queue and updates held keys.
    void (*pump)();
    uint32_t (*ticks)();
    // Waits ms milliseconds while still pumping.
    void (*sleep)(uint32_t ms);
    // Waits until at least one event was pumped (used by GetMouseMsg when
    // the queue holds no mouse event).
    void (*wait_event)();
    // The last frame shown since open, its rows `*pitch` words apart, or
    // nullptr when the backend keeps none (then every changed frame is
    // handed over whole). Null for a backend that never keeps one.
    const uint32_t* (*shown_frame)(int* pitch);
    // Called by Sleep(ms) instead of sleep when window.cpp knows the game's
    // next passes would show and change nothing until input comes (the
    // rule is in window.cpp). Sleeps as sleep(ms) would, then again for ms
    // and again, pumping, until one of those periods holds input
    // (InputActivity() moved since the call); returns at the end of that
    // period, so the game's next pass comes exactly when it would have
    // without resting, and only the passes that changed nothing are left
    // out. Handles window events meanwhile (a close still ends the game; an
    // expose or a resize is the backend's own, the game is not woken).
    // The wait between events must cost nothing: block on the system's
    // event wait (SDL_WaitEvent, a message wait, a promise that the next
    // input event resolves), never a short timer. Null: Sleep always sleeps.
    void (*rest)(uint32_t ms);
    // Writes the running program's full path (UTF-8) into path; false when
    // it is unknown (a page has no program file) or does not fit. Null:
    // never known. The window's title and the start-up failure line name
    // the program by it (ExecutableTitle).
    bool (*program_path)(char* path, int size);
    // Shows the player the one line a failed start writes to stderr, where
    // stderr reaches nobody (a windowed program without a console). Null:
    // stderr is enough.
    void (*show_start_failure)(const char* line);
};

// Installs the backend every platform call goes to from then on: the
// program's entry (or a test) does it before its first such call, which
// otherwise ends the program with one line on stderr.
void SetPlatformBackend(const PlatformBackend* backend);
const PlatformBackend& CurrentPlatformBackend();

// The window title the kit derives from the backend's program_path, worked
// out at its first call: the program's file name without directory and
// without the part from its last dot on; "qelvaro" when the path is unknown.
const char* ExecutableTitle();
// The same for a given path (either separator ends a directory), into
// title (at most size bytes, always terminated).
void ProgramTitle(const char* path, char* title, int size);

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// A program_path for the backends of Linux and other systems with
// /proc/self/exe.
bool ProcSelfExePath(char* path, int size);
#endif
