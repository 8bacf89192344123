// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "platform/window_fit.h"

#include <cstddef>
#include <cstring>

FrameFit FitFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    int scale = 1;
    while ((scale + 1) * frameWidth <= windowWidth && (scale + 1) * frameHeight <= windowHeight) ++scale;
    const int left = windowWidth > scale * frameWidth ? (windowWidth - scale * frameWidth) / 2 : 0;
    const int top = windowHeight > scale * frameHeight ? (windowHeight - scale * frameHeight) / 2 : 0;
    return FrameFit{scale, left, top};
}

int OpeningScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    return FitFrame(usableWidth, usableHeight - kTitleBarRoom, frameWidth, frameHeight).scale;
}

bool WindowToFrame(const FrameFit& fit, int frameWidth, int frameHeight, int windowX, int windowY, int* frameX,
                   int* frameY) {
    const int x = windowX - fit.left, y = windowY - fit.top;
    if (x < 0 || y < 0 || x >= frameWidth * fit.scale || y >= frameHeight * fit.scale) return false;
    *frameX = x / fit.scale;
    *frameY = y / fit.scale;
    return true;
}

namespace {

// One magnified row, the scale fixed so that the inner loop unrolls.
template <int kScale>
void ScaleRowBy(const uint32_t* from, int width, uint32_t* to) {
    for (int x = 0; x < width; ++x, to += kScale)
        for (int i = 0; i < kScale; ++i) to[i] = from[x];
}

}  // namespace

void ScaleRow(const uint32_t* from, int width, int scale, uint32_t* to) {
    switch (scale) {
        case 1: std::memcpy(to, from, static_cast<size_t>(width) * 4); return;
        case 2: ScaleRowBy<2>(from, width, to); return;
        case 3: ScaleRowBy<3>(from, width, to); return;
        case 4: ScaleRowBy<4>(from, width, to); return;
        default:
            for (int x = 0; x < width; ++x, to += scale)
                for (int i = 0; i < scale; ++i) to[i] = from[x];
    }
}

void ScalePixels(const uint32_t* from, int fromPitch, int width, int height, int scale, uint32_t* to,
                 int toPitch) {
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * 4;
    for (int y = 0; y < height; ++y, from += fromPitch) {
        uint32_t* first = to;
        ScaleRow(from, width, scale, first);
        to += toPitch;
        for (int i = 1; i < scale; ++i, to += toPitch) std::memcpy(to, first, rowBytes);
    }
}
