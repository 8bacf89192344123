// Internal to platform/: the one window surface and the drawing state the kit
// keeps between calls. graphics.cpp owns both; text.cpp and window.cpp use them.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/graphics.h"

constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 600;

struct DrawState {
    COLORREF lineColor;
    COLORREF fillColor;
    COLORREF textColor;
    COLORREF bkColor;
    int lineStyle;
    int lineThickness;
};

const Canvas& SurfaceCanvas();
DrawState& CurrentDrawState();
// Initial values of the table the game relies on (white lines, fill and
// text, solid 1-pixel line, black background). The font is reset by
// TextResetFont.
void ResetDrawState();
