// Shared by the benchmarks: the headless surface for those that draw through
// the kit, and the display check of the programs that open a real window.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/text.h"
#include "render/texts.h"

inline void OpenBenchSurface() {
    static bool open = false;
    if (open) return;
    headless::Use();
    SetRequiredText(kRequiredText);
    initgraph(800, 600);
    BeginBatchDraw();
    open = true;
}

// For the programs that open a real window: false, after printing that
// `program` is skipped, when there is no X display to open.
inline bool HaveDisplay(const char* program) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    std::printf("%s: skipped, no DISPLAY (run_window_benches.sh starts an Xvfb)\n", program);
    return false;
}
