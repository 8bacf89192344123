// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Internal to platform/: the one window surface and the drawing state the kit
// keeps between calls. graphics.cpp owns both; text.cpp and window.cpp use them.
//
// The kit's drawing calls do not touch the surface at once: they are recorded
// with their colours and pen, and drawn when the pixels are next looked at
// (SurfaceCanvas, GetImageBuffer, getpixel; presenting goes through
// FinishedSurface), in the order they were made. A list equal to the one
// drawn last, on a surface nobody else wrote since, is not drawn again. The
// pixels are exactly those of drawing every call straight away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/colorref.h"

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

// The surface with every recorded call drawn, for drawing on it directly.
// Whoever does must ask again after any kit drawing call, so that order is
// kept.
const Canvas& SurfaceCanvas();
// The same pixels for reading only (presenting): unlike SurfaceCanvas it
// does not count as a change of the surface.
const uint32_t* FinishedSurface();
// A number that differs from every earlier answer whenever the surface's
// pixels may have changed in between: drawn calls, SurfaceCanvas, and, once
// GetImageBuffer has handed the buffer out, every call. Equal answers mean
// equal pixels, which lets a frame identical to the last one presented skip
// the comparison with it.
uint64_t SurfaceVersion();
// closegraph: the buffer GetImageBuffer gave out is no longer the caller's.
void ReleaseSurface();
DrawState& CurrentDrawState();
// Initial values of the table the game relies on (white lines, fill and
// text, solid 1-pixel line, black background). The font is reset by
// TextResetFont.
void ResetDrawState();

// outtextxy's box on the surface, drawn or recorded like the other calls;
// `owner` keeps the spans of `box` alive until the box is drawn.
void SurfaceTextBox(int x, int y, const TextBox& box, std::shared_ptr<const void> owner, uint32_t background,
                    uint32_t ink);

// For tests: false draws every call straight away (the plain path the
// recorded one must match); the recorded calls are drawn first.
void SetDeferredDrawing(bool on);
// Calls recorded and not yet drawn.
size_t PendingDrawCalls();
// For the benchmarks: false records shapes as calls drawn from their
// arguments instead of as cached spans.
void SetShapeSpans(bool on);
