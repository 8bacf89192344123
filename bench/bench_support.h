// Shared by the benchmarks that draw through the kit: the headless surface,
// opened once per process with the game's fonts.
#pragma once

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
