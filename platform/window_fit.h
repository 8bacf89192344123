// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// How the game's fixed-size frame sits in a window of any size. A window
// shows the frame magnified by a whole number with square pixels, centred,
// black around it; full screen shows it as large as the screen's height (or
// width) allows, at any magnification. The window backends (SDL, Win32)
// place, magnify and map the pointer back with these pure parts, kept apart
// so that they are tested without a window.
#pragma once

#include <cstdint>
#include <vector>

// Rows kept free below the usable desktop height for the window's title bar
// and borders when the opening size is chosen.
constexpr int kTitleBarRoom = 64;

// The picture: the frame shown as width x height window pixels from (left,
// top). `scale` is the whole-number magnification (width is the frame's
// width times it), or 0 when the picture has another size.
struct FrameFit {
    int scale;
    int left;
    int top;
    int width;
    int height;
};

// A rectangle of window pixels, columns [x, x + w), rows [y, y + h).
struct PixelRect {
    int x, y, w, h;
};

// The largest whole scale, at least 1, whose window (the frame times the
// scale) fits a usable desktop area of usableWidth x usableHeight with
// kTitleBarRoom rows to spare.
int OpeningScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight);

// Where the frame goes in a window of windowWidth x windowHeight: the largest
// whole scale that fits (1 when even the frame itself does not), centred.
// A window smaller than the frame shows its top-left part (left, top 0).
FrameFit FitFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight);

// Where the frame goes on a full screen of screenWidth x screenHeight: the
// largest box of the frame's shape that fits (1440 x 1080 for 800 x 600 on
// 1920 x 1080), centred; a whole scale when the box is one.
FrameFit FillFrame(int screenWidth, int screenHeight, int frameWidth, int frameHeight);

// The frame pixel under window pixel (windowX, windowY), or false when that
// pixel is on the margin or outside the window. The frame pixel is the one
// under the window pixel's centre, the one FrameScaler shows there (mostly,
// where it blends two).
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

// Draws the picture of a fit from the frame, a rectangle at a time. How a
// window pixel gets its colour, by magnification m (picture width over
// frame width):
//   - whole m: the frame pixel repeated m x m times;
//   - m >= 2: nearest neighbour, the frame pixel under the window pixel's
//     centre (blocks m rounded up or down wide);
//   - 1 < m < 2: sharp bilinear at its limit: the frame pixels the window
//     pixel covers, mixed by the area each covers (one frame pixel inside a
//     block, two across a block's edge);
//   - m < 1: bilinear, at the window pixel's centre.
// Pixels are 0x00RRGGBB words.
class FrameScaler {
public:
    // Makes the tables for a fit of a frame of that size; cheap when the fit
    // is the one prepared last.
    void Prepare(const FrameFit& fit, int frameWidth, int frameHeight);

    // The picture pixels (from the picture's top-left) whose colour frame
    // rectangle (x, y, w, h) takes part in; empty when it is empty.
    PixelRect Reach(int x, int y, int w, int h) const;

    // Writes picture rectangle r (within the picture) from the frame (rows
    // framePitch words apart) to `to`, the place of r's top-left pixel, rows
    // toPitch words apart.
    void Draw(const uint32_t* frame, int framePitch, const PixelRect& r, uint32_t* to, int toPitch) const;

private:
    // One axis: for each picture pixel the first frame pixel it takes and
    // that pixel's share of 256 (the rest from the next frame pixel).
    struct Axis {
        std::vector<int> first;
        std::vector<uint16_t> share;
        void Build(int frameSize, int pictureSize, int wholeScale);
        // The picture pixels [*begin, *end) that frame pixels [from, to) reach.
        void Reach(int from, int to, int* begin, int* end) const;
    };
    FrameFit fit_{0, 0, 0, 0, 0};
    int frameWidth_ = 0, frameHeight_ = 0;
    Axis x_, y_;
    // Draw's rows of the frame across the rectangle, at a fractional scale.
    mutable std::vector<uint32_t> across_[2];
};
