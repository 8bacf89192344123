// Opening and closing the window, batch presentation, and the dispatch of
// the system calls to whichever backend is installed.
//
// Presentation: the surface reaches the window only through FlushBatchDraw,
// EndBatchDraw and initgraph's first black frame. Outside batch mode nothing
// is presented by the drawing calls themselves; the game draws only in batch
// mode, so it never depends on that.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/draw_state.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

const PlatformBackend* g_backend = nullptr;
bool g_open = false;
// The surface version of the last frame handed to the backend since open.
uint64_t g_presentedVersion = 0;
bool g_presentedSince = false;

[[noreturn]] void FailStart(const char* message) {
    std::fprintf(stderr, "%s: %s\n", ExecutableTitle(), message);
    std::fflush(stderr);
    std::exit(1);
}

void Present() {
    const uint32_t* pixels = FinishedSurface();
    const uint64_t version = SurfaceVersion();
    const bool unchanged = g_presentedSince && version == g_presentedVersion;
    g_presentedVersion = version;
    g_presentedSince = true;
    CurrentPlatformBackend().present(pixels, kSurfaceWidth, kSurfaceHeight, unchanged);
}

}  // namespace

void SetPlatformBackend(const PlatformBackend* backend) { g_backend = backend; }

const PlatformBackend& CurrentPlatformBackend() {
    return g_backend ? *g_backend : headless::Backend();
}

const char* ExecutableTitle() {
    static char title[PATH_MAX];
    if (title[0] != '\0') return title;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        std::snprintf(title, sizeof title, "%s", "qelvaro");
        return title;
    }
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    std::snprintf(title, sizeof title, "%s", slash ? slash + 1 : path);
    char* dot = std::strrchr(title, '.');
    if (dot) *dot = '\0';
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

void Sleep(uint32_t ms) { CurrentPlatformBackend().sleep(ms); }
