// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/draw.h"

#include "platform/graphics.h"
#include "render/palette.h"
#include "world/game_state.h"

// Converts design lengths to surface pixels, dropping fractions, and draws shadowed text.
int Scaled(int base) { return static_cast<int>(base * GetScaleMin(1.0f, 1.0f)); }

void DrawTextWithShadow(int x, int y, const char* text, int size) {
    setcolor(kTextShadowColour);
    setfont(size, 0, "Arial");
    // The shadow goes first, so the white copy lands on top.
    outtextxy(x + 4 + shakeX, y + 4 + shakeY, text);
    setcolor(kTextColour);
    outtextxy(x + shakeX, y + shakeY, text);
}
