// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The headless twin of the window: no display, a virtual clock that only
// Sleep advances, input scripted at virtual times, and a hook at each
// presented frame. Tests run the real game flow on it.
//
//   headless::Options opt;            // clock start, time limit
//   headless::Use(opt);               // install + reset everything
//   headless::MouseAt(100, WM_LBUTTONDOWN, 400, 235);
//   headless::Hold(VK_RIGHT, 0, 500);
//   headless::OnFlush([](const headless::Frame& f) { ... });
//   int status = headless::Run([] { return GameMain(); });
//
// Script times are virtual milliseconds since Use(). An event becomes
// pending when the clock reaches its time; a held interval [from, to) makes
// GetAsyncKeyState report the key while the clock is inside it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/backend.h"
#include "platform/input.h"

namespace headless {

struct Options {
    uint32_t startTick = 5'000'000;        // GetTickCount() at Use()
    uint32_t timeLimitMs = 30 * 60 * 1000; // virtual time after which Run fails
    // Rest as the window does (platform/backend.h): a Sleep after a pass that would
    // repeat until input skips on to the period the next scripted input
    // falls in, and the passes between are not run. Off, every Sleep
    // sleeps its time and every pass runs, as the frame-counted scripts
    // of the replay and soak tests expect.
    bool restWhenIdle = false;
};

// What a FlushBatchDraw or EndBatchDraw showed. initgraph's black frame is
// not reported: index 0 is the program's first flush.
struct Frame {
    uint64_t index;          // 0 for the first presented frame
    uint32_t elapsedMs;      // virtual time since Use()
    const uint32_t* pixels;  // 0x00RRGGBB, 800 x 600: the surface itself, valid during the hook
    int width, height;
    bool unchanged;          // the pixels presented just before (initgraph's black frame for the first): a window sends nothing
};

// Installs the headless backend and resets clock, script, queue, held keys,
// presented-frame count and hook.
void Use(const Options& options = Options{});
// The backend table itself; installed by Use, and the one in force when no
// backend was ever installed.
const PlatformBackend& Backend();

// The events MouseAt and KeyAt script, for callers that schedule their own.
ExMessage MouseEvent(uint16_t kind, int x, int y);
ExMessage KeyEvent(uint16_t kind, int vk);

void At(uint32_t atMs, const ExMessage& ev);
void MouseAt(uint32_t atMs, uint16_t kind, int x, int y);
void KeyAt(uint32_t atMs, uint16_t kind, int vk);
// Key events only queue; the held state GetAsyncKeyState reports comes from
// Hold and SetHeldNow (a key is held while either says so).
void Hold(int vk, uint32_t fromMs, uint32_t toMs);
// Closes the window at atMs: the run ends as the real window's close box
// ends the process, with status 0. Events due by then are still queued; the
// earliest of several CloseAt calls wins.
void CloseAt(uint32_t atMs);

// Pushes an event into the queue now (from a hook, say); false if full.
bool PushNow(const ExMessage& ev);
void PushMouseNow(uint16_t kind, int x, int y);
void PushKeyNow(uint16_t kind, int vk);
void SetHeldNow(int vk, bool held);

void OnFlush(std::function<void(const Frame&)> hook);
// From inside a hook: ends the run with the given status (as a close would).
[[noreturn]] void Stop(int status = 0);

uint32_t ElapsedMs();
uint64_t FramesPresented();
// How many times a Sleep (slept out or rested) returned to the game since
// Use: the passes it woke up for.
uint64_t Wakeups();
// From now until the next Use, every presented frame is copied so that
// LastFrame can show it after the program drew on; hooks need no copy.
void KeepLastFrame();
// The copy of the last presented frame: null until a frame was presented
// after KeepLastFrame.
const uint32_t* LastFrame();

// Runs entry (GameMain, or any code using the kit) and returns its result, or
// the status of a scripted close / Stop. Throws TimeLimitExceeded when the
// virtual clock passes the time limit, so a test fails instead of hanging.
int Run(const std::function<int()>& entry);

struct TimeLimitExceeded {
    uint32_t elapsedMs;
};

}  // namespace headless
