// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// How the game's fixed-size frame sits in a window of any size. The SDL
// backend shows the frame magnified by a whole number with square pixels,
// centred, black around it, and maps the pointer back into the frame; these
// are its pure parts, kept apart so that they are tested without a window.
#pragma once

#include <cstdint>

// Rows kept free below the usable desktop height for the window's title bar
// and borders when the opening size is chosen.
constexpr int kTitleBarRoom = 64;

// Frame pixel (x, y) covers window pixels [left + x * scale, left + (x + 1)
// * scale) by the same rows from top.
struct FrameFit {
    int scale;
    int left;
    int top;
};

// The largest whole scale, at least 1, whose window (the frame times the
// scale) fits a usable desktop area of usableWidth x usableHeight with
// kTitleBarRoom rows to spare.
int OpeningScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// Where the frame goes in a window of windowWidth x windowHeight: the largest
// whole scale that fits (1 when even the frame itself does not), centred.
// A window smaller than the frame shows its top-left part (left, top 0).
FrameFit FitFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight);

// The frame pixel under window pixel (windowX, windowY), or false when that
// pixel is on the margin or outside the window.
bool WindowToFrame(const FrameFit& fit, int frameWidth, int frameHeight, int windowX, int windowY, int* frameX,
                   int* frameY);

// Writes the width pixels at `from` magnified by scale along the row to `to`
// (width * scale pixels).
void ScaleRow(const uint32_t* from, int width, int scale, uint32_t* to);

// Writes the width x height pixels at `from` (rows fromPitch words apart)
// magnified by scale to `to` (rows toPitch words apart): each pixel repeated
// scale times along its row, each row scale times.
void ScalePixels(const uint32_t* from, int fromPitch, int width, int height, int scale, uint32_t* to,
                 int toPitch);
