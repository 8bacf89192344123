// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Opening and closing the window, batch presentation, and the dispatch of
// the system calls to whichever backend is installed.
//
// Presentation: the surface reaches the window only through FlushBatchDraw,
// EndBatchDraw and initgraph's first black frame. Outside batch mode nothing
// is presented by the drawing calls themselves; the game draws only in batch
// mode, so it never depends on that.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

const PlatformBackend* g_backend = nullptr;
bool g_open = false;
// The surface version of the last frame handed to the backend since open.
uint64_t g_presentedVersion = 0;
bool g_presentedSince = false;

// What the game did since its last Sleep returned (a pass): whether it
// showed a new picture, whether it asked to stay awake.
struct Pass {
    bool newPicture;
    bool keepAwake;
};
Pass g_pass{true, false};
// InputActivity() when the last Sleep began: input that came during that
// sleep is what the pass after it reads.
uint64_t g_activityAtSleep = 0;
bool g_lastPassQuiet = false;

// True when the pass that ends now was quiet: no input reached it (none came
// during the sleep before it or since, none is left in the queue, no key is
// held: play reads held keys at every pass), it showed no new picture (no
// frame, or one equal to the frame before) and the game did not call
// KeepAwake (nothing it draws moves by itself).
bool PassQuiet(uint64_t activity) {
    return !g_pass.newPicture && !g_pass.keepAwake && activity == g_activityAtSleep && InputQueueSize() == 0 &&
           !InputAnyKeyHeld();
}

[[noreturn]] void FailStart(const char* message) {
    std::fprintf(stderr, "%s: %s\n", ExecutableTitle(), message);
    std::fflush(stderr);
    if (CurrentPlatformBackend().show_start_failure) {
        char line[5120];
        std::snprintf(line, sizeof line, "%s: %s", ExecutableTitle(), message);
        CurrentPlatformBackend().show_start_failure(line);
    }
    std::exit(1);
}

// Changed rows closer than this are handed over as one rectangle; each
// rectangle costs the window a request to its server, each row in it a copy.
constexpr int kRowGap = 8;

// Columns [left, right] of a row that differ from the row shown (the row is
// known to differ).
void ChangedColumns(const uint32_t* now, const uint32_t* shown, int width, int* left, int* right) {
    int l = 0;
    while (l < width - 1 && now[l] == shown[l]) ++l;
    int r = width - 1;
    while (r > l && now[r] == shown[r]) --r;
    *left = l;
    *right = r;
}

// The rectangles of `pixels` that differ from the frame `shownFrame` (rows
// `pitch` words apart): runs of changed rows (gaps under kRowGap rows
// joined), each cut to the columns that changed; the last rectangle takes
// all the rest. Returns their count (0 when the frames are equal).
int ChangedRects(const uint32_t* pixels, int width, int height, const uint32_t* shownFrame, int pitch,
                 FrameRect* rects) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    auto row = [&](int y) { return pixels + static_cast<size_t>(y) * width; };
    auto shown = [&](int y) { return shownFrame + static_cast<size_t>(y) * static_cast<size_t>(pitch); };
    int count = 0;
    int y = 0;
    while (y < height) {
        if (std::memcmp(row(y), shown(y), rowBytes) == 0) {
            ++y;
            continue;
        }
        const int gap = count == kMaxFrameRects - 1 ? height : kRowGap;
        int top = y, lastChanged = y, left = width, right = -1;
        for (; y < height && y - lastChanged <= gap; ++y) {
            if (std::memcmp(row(y), shown(y), rowBytes) == 0) continue;
            int l, r;
            ChangedColumns(row(y), shown(y), width, &l, &r);
            if (l < left) left = l;
            if (r > right) right = r;
            lastChanged = y;
        }
        rects[count++] = FrameRect{left, top, right - left + 1, lastChanged - top + 1};
        y = lastChanged + 1;
    }
    return count;
}

// Hands the finished surface to the backend with what changed in it: nothing
// when no one wrote the surface since the last present (a menu redrawn with
// nothing moving, its pass not even drawn), else the rectangles that differ
// from the frame the backend shows, which a window sends and nothing else.
void Present() {
    const PlatformBackend& backend = CurrentPlatformBackend();
    const uint32_t* pixels = FinishedSurface();
    const uint64_t version = SurfaceVersion();
    FrameRect rects[kMaxFrameRects];
    FrameChange change{g_presentedSince && version == g_presentedVersion, 0, rects};
    g_presentedVersion = version;
    g_presentedSince = true;
    if (!change.untouched) {
        int pitch = 0;
        const uint32_t* shown = backend.shown_frame ? backend.shown_frame(&pitch) : nullptr;
        if (shown)
            change.count = ChangedRects(pixels, kSurfaceWidth, kSurfaceHeight, shown, pitch, rects);
        else
            rects[change.count++] = FrameRect{0, 0, kSurfaceWidth, kSurfaceHeight};
    }
    if (!change.untouched && change.count > 0) g_pass.newPicture = true;
    backend.present(pixels, kSurfaceWidth, kSurfaceHeight, change);
}

}  // namespace

void SetPlatformBackend(const PlatformBackend* backend) { g_backend = backend; }

const PlatformBackend& CurrentPlatformBackend() {
    if (!g_backend) {
        std::fputs("qelvaro: a platform call came before any backend was installed (SetPlatformBackend)\n", stderr);
        std::abort();
    }
    return *g_backend;
}

void ProgramTitle(const char* path, char* title, int size) {
    if (size <= 0) return;
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    std::snprintf(title, static_cast<size_t>(size), "%s", name);
    char* dot = std::strrchr(title, '.');
    if (dot) *dot = '\0';
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
bool ProcSelfExePath(char* path, int size) {
    if (size <= 1) return false;
    const ssize_t n = readlink("/proc/self/exe", path, static_cast<size_t>(size) - 1);
    if (n <= 0 || n >= size - 1) return false;
    path[n] = '\0';
    return true;
}
#endif

const char* ExecutableTitle() {
    static char title[4096];
    if (title[0] != '\0') return title;
    char path[sizeof title];
    const PlatformBackend& backend = CurrentPlatformBackend();
    if (backend.program_path && backend.program_path(path, sizeof path)) ProgramTitle(path, title, sizeof title);
    if (title[0] == '\0') std::snprintf(title, sizeof title, "%s", "qelvaro");
    return title;
}

void initgraph(int width, int height, int /*flags*/) {
    char error[512] = "";
    if (!TextInit(error, sizeof error)) FailStart(error);
    const PlatformBackend& backend = CurrentPlatformBackend();
    error[0] = '\0';
    if (!backend.open(width, height, ExecutableTitle(), error, sizeof error)) FailStart(error);
    g_open = true;
    g_presentedSince = false;
    g_pass = Pass{true, false};
    g_lastPassQuiet = false;
    ResetDrawState();
    TextResetFont();
    CanvasFill(SurfaceCanvas(), 0x000000);
    Present();
}

void closegraph() {
    if (!g_open) return;
    g_open = false;
    ReleaseSurface();
    CurrentPlatformBackend().close();
}

// Drawing calls never present, so there is no automatic presentation to stop.
void BeginBatchDraw() {}

void FlushBatchDraw() {
    if (g_open) Present();
}

void EndBatchDraw() {
    if (g_open) Present();
}

uint32_t GetTickCount() { return CurrentPlatformBackend().ticks(); }

// A Sleep rests (backend.h) after two quiet passes in a row. Two, because a
// pass may change what comes next without showing it: the crash screen's
// hold ends in a pass that presents nothing and goes back to the menu, whose
// pass then presents it. Every pass left out after two quiet ones would
// repeat them exactly, so resting changes no frame and no reaction.
void Sleep(uint32_t ms) {
    const PlatformBackend& backend = CurrentPlatformBackend();
    const uint64_t activity = InputActivity();
    const bool quiet = PassQuiet(activity);
    const bool rest = quiet && g_lastPassQuiet && g_open && backend.rest;
    g_activityAtSleep = activity;
    g_lastPassQuiet = quiet;
    g_pass = Pass{false, false};
    if (rest)
        backend.rest(ms);
    else
        backend.sleep(ms);
}

void KeepAwake() { g_pass.keepAwake = true; }
