// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Opens the real 800 x 600 window the way the game does, for the helper
// programs the window scripts drive: the SDL backend installed, the fonts
// checked for the game's texts, batch drawing on (each FlushBatchDraw
// presents). Exits with one line on stderr, as the game does, when it cannot.
#pragma once

#include "platform/graphics.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"
#include "render/texts.h"

inline void OpenTestWindow() {
    UseWindowBackend();
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(800, 600);
    BeginBatchDraw();
}
