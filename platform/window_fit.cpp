// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "platform/window_fit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Places a fixed-size frame in a window or on a screen, maps window points back to frame pixels
// and draws the magnified picture. FitFrame and FillFrame yield a FrameFit, which WindowToFrame
// and FrameScaler read. FrameScaler needs Prepare first: it builds a lookup table for each axis.
// Reach and Draw both work from those tables, so the area reported for a frame rectangle matches
// the pixels Draw colours from it. Both count from the picture's corner, leaving the fit's left
// and top to the caller.
FrameFit FitFrame(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    int scale = 1;
    while ((scale + 1) * frameWidth <= windowWidth && (scale + 1) * frameHeight <= windowHeight) ++scale;
    const int left = windowWidth > scale * frameWidth ? (windowWidth - scale * frameWidth) / 2 : 0;
    const int top = windowHeight > scale * frameHeight ? (windowHeight - scale * frameHeight) / 2 : 0;
    return FrameFit{scale, left, top, scale * frameWidth, scale * frameHeight};
}

FrameFit FillFrame(int screenWidth, int screenHeight, int frameWidth, int frameHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return FitFrame(screenWidth, screenHeight, frameWidth, frameHeight);
    // The side that runs out first keeps its full size and the other follows the frame's shape:
    // 800 x 600 on 1280 x 1024 compares 768000 with 819200, so the width stays 1280 and the height
    // becomes 960.
    int width = screenWidth, height = screenHeight;
    // 64-bit: a screen's size times a frame's stays far inside.
    if (int64_t{screenWidth} * frameHeight >= int64_t{screenHeight} * frameWidth)
        width = static_cast<int>(int64_t{screenHeight} * frameWidth / frameHeight);
    else
        height = static_cast<int>(int64_t{screenWidth} * frameHeight / frameWidth);
    // On a 1 x 1000 screen the height comes out as 600 / 800 = 0; the picture keeps at least one
    // pixel each way.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // For an 800 x 600 frame, 1600 x 1200 gives scale 2, while 1440 x 1080 gives 0, which sends
    // Draw down its blending path.
    const bool whole = width % frameWidth == 0 && height % frameHeight == 0 &&
                       width / frameWidth == height / frameHeight;
    return FrameFit{whole ? width / frameWidth : 0, (screenWidth - width) / 2, (screenHeight - height) / 2, width,
                    height};
}

int OpeningScale(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    // A usable area of 1600 x 1264 just holds 800 x 600 twice; one row less gives 1.
    return FitFrame(usableWidth, usableHeight - kTitleBarRoom, frameWidth, frameHeight).scale;
}

bool WindowToFrame(const FrameFit& fit, int frameWidth, int frameHeight, int windowX, int windowY, int* frameX,
                   int* frameY) {
    // Within the picture 2x + 1 stays below twice its width, so the result stays below frameWidth:
    // with 800 shown as 1440, column 1439 gives 2879 * 800 / 2880 = 799. Outside it, the outputs
    // are left unwritten.
    const int64_t x = int64_t{windowX} - fit.left, y = int64_t{windowY} - fit.top;
    if (x < 0 || y < 0 || x >= fit.width || y >= fit.height) return false;
    // The frame pixel under the centre, x + 1/2 window pixels in.
    *frameX = static_cast<int>((2 * x + 1) * frameWidth / (2 * int64_t{fit.width}));
    *frameY = static_cast<int>((2 * y + 1) * frameHeight / (2 * int64_t{fit.height}));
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

// Each source row is magnified once, then the finished row is copied scale - 1 times, so the two
// buffers must not overlap.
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

// ---------------------------------------------------------- FrameScaler ----

void FrameScaler::Axis::Build(int frameSize, int pictureSize, int wholeScale) {
    first.resize(static_cast<size_t>(pictureSize));
    share.resize(static_cast<size_t>(pictureSize));
    const int64_t n = frameSize, m = pictureSize;
    for (int64_t d = 0; d < m; ++d) {
        int64_t i = 0;
        // 256 means the first pixel alone; the next one is then not read.
        int w = 256;
        if (wholeScale > 0 || m >= 2 * n) {
            i = (2 * d + 1) * n / (2 * m);
        } else if (m >= n) {
            // In units of 1/m frame pixel, window pixel d covers [d n, d n + n)
            // and frame pixel i covers [i m, i m + m): at most two of them.
            i = d * n / m;
            // The share is the part before the edge, rounded. With 800 shown as 1440, window pixel
            // 1 covers [800, 1600) and the edge is 1440: (256 * 640 + 400) / 800 = 205 goes to
            // frame pixel 0, the other 51 to pixel 1. No window pixel crosses the last frame
            // pixel's edge, so nothing past the frame is mixed in.
            const int64_t edge = (i + 1) * m;
            if (d * n + n > edge) w = static_cast<int>((256 * (edge - d * n) + n / 2) / n);
        } else {
            // The centre at frame position (d + 1/2) n / m - 1/2, in units of
            // 1/(2m), between the centres of frame pixels i and i + 1.
            const int64_t pos = (2 * d + 1) * n - m;
            if (pos <= 0) {
                i = 0;
            } else {
                i = pos / (2 * m);
                if (i >= n - 1) {
                    i = n - 1;
                } else {
                    // With 800 shown as 600, window pixel 0 has pos 200 of 1200, a sixth of the
                    // way to the next centre: 51800 / 1200 = 43 goes to the next pixel, 213 stays.
                    const int64_t part = pos - i * 2 * m;
                    w = 256 - static_cast<int>((256 * part + m) / (2 * m));
                }
            }
        }
        first[static_cast<size_t>(d)] = static_cast<int>(i);
        share[static_cast<size_t>(d)] = static_cast<uint16_t>(w);
    }
}

// Trimming from both ends works because the first and last frame pixels taken never decrease along
// the axis. With 800 shown as 1440, frame pixel 1 is reached by picture pixels [1, 4): pixels 1
// and 3 blend it, pixel 2 shows it alone.
void FrameScaler::Axis::Reach(int from, int to, int* begin, int* end) const {
    const int size = static_cast<int>(first.size());
    auto last = [this](int d) { return first[static_cast<size_t>(d)] + (share[static_cast<size_t>(d)] < 256 ? 1 : 0); };
    int b = 0;
    while (b < size && last(b) < from) ++b;
    int e = size;
    while (e > b && first[static_cast<size_t>(e - 1)] >= to) --e;
    *begin = b;
    *end = e;
}

void FrameScaler::Prepare(const FrameFit& fit, int frameWidth, int frameHeight) {
    // left and top are not compared, since the tables don't depend on them. The empty check makes
    // the first call build.
    if (fit.scale == fit_.scale && fit.width == fit_.width && fit.height == fit_.height &&
        frameWidth == frameWidth_ && frameHeight == frameHeight_ && !x_.first.empty())
        return;
    fit_ = fit;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    x_.Build(frameWidth, fit.width, fit.scale);
    y_.Build(frameHeight, fit.height, fit.scale);
}

PixelRect FrameScaler::Reach(int x, int y, int w, int h) const {
    PixelRect r{0, 0, 0, 0};
    if (w <= 0 || h <= 0) return r;
    int x1 = 0, y1 = 0;
    x_.Reach(x, x + w, &r.x, &x1);
    y_.Reach(y, y + h, &r.y, &y1);
    // A strongly reduced picture skips some frame pixels, so even a non-empty rectangle can reach
    // nothing.
    if (x1 <= r.x || y1 <= r.y) return PixelRect{0, 0, 0, 0};
    r.w = x1 - r.x;
    r.h = y1 - r.y;
    return r;
}

namespace {

// a * share / 256 + b * (256 - share) / 256, channel by channel, rounded.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t share) {
    const uint32_t rest = 256 - share;
    // Red and blue share one multiplication: the weights add up to 256, so blue peaks at 0xFF80
    // after rounding and can't carry into red.
    const uint32_t rb = ((a & 0xFF00FFu) * share + (b & 0xFF00FFu) * rest + 0x800080u) >> 8;
    const uint32_t g = ((a & 0x00FF00u) * share + (b & 0x00FF00u) * rest + 0x008000u) >> 8;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

void FrameScaler::Draw(const uint32_t* frame, int framePitch, const PixelRect& r, uint32_t* to,
                       int toPitch) const {
    if (r.w <= 0 || r.h <= 0) return;
    const int* firstX = x_.first.data() + r.x;
    const uint16_t* shareX = x_.share.data() + r.x;
    const size_t rowBytes = static_cast<size_t>(r.w) * 4;
    const int s = fit_.scale;
    if (s > 0) {
        // A whole scale: each frame row once across, repeated down its block.
        const bool blocks = r.x % s == 0;
        const uint32_t* lastRow = nullptr;
        uint32_t* lastOut = nullptr;
        for (int j = 0; j < r.h; ++j, to += toPitch) {
            const uint32_t* row = frame + static_cast<size_t>(y_.first[static_cast<size_t>(r.y + j)]) * framePitch;
            if (row == lastRow) {
                std::memcpy(to, lastOut, rowBytes);
                continue;
            }
            if (blocks) {
                // ScaleRow for the whole blocks, keeping to r's width.
                const int whole = r.w / s, part = r.w % s;
                ScaleRow(row + r.x / s, whole, s, to);
                for (int i = 0; i < part; ++i) to[whole * s + i] = row[r.x / s + whole];
            } else {
                for (int i = 0; i < r.w; ++i) to[i] = row[firstX[i]];
            }
            lastRow = row;
            lastOut = to;
        }
        return;
    }
    // Any other scale: a frame row is worked out across the rectangle once
    // and kept while the picture rows below still take it (two at a time).
    int held[2] = {-1, -1};
    // Sized before any row pointer is handed out, as a later resize could invalidate it. Draw is
    // const yet writes these buffers, so calls on one scaler must not overlap.
    for (std::vector<uint32_t>& a : across_) a.resize(static_cast<size_t>(r.w));
    auto across = [&](int y) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == y) return across_[k].data();
        // Rows are asked for in rising order, so the lower one is finished with. Fetching y + 1
        // therefore never overwrites row y, which the caller still holds.
        const int k = held[0] < held[1] ? 0 : 1;
        held[k] = y;
        uint32_t* out = across_[k].data();
        const uint32_t* row = frame + static_cast<size_t>(y) * framePitch;
        for (int i = 0; i < r.w; ++i) {
            const uint32_t* p = row + firstX[i];
            out[i] = shareX[i] == 256 ? p[0] : Mix(p[0], p[1], shareX[i]);
        }
        return out;
    };
    for (int j = 0; j < r.h; ++j, to += toPitch) {
        const size_t d = static_cast<size_t>(r.y + j);
        const int y = y_.first[d];
        const uint32_t shareY = y_.share[d];
        const uint32_t* a = across(y);
        // Row y + 1 is fetched only when it has a share; below the frame's last row there is none.
        if (shareY == 256) {
            std::memcpy(to, a, rowBytes);
            continue;
        }
        const uint32_t* b = across(y + 1);
        for (int i = 0; i < r.w; ++i) to[i] = Mix(a[i], b[i], shareY);
    }
}
