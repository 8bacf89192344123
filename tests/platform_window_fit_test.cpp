// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The window's fit of the 800 x 600 frame: the opening scale for a desktop,
// where the frame sits in a window of any size, the pointer mapped back into
// it, and the magnifying copy the window backend presents with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/window_fit.h"

namespace {

constexpr int kW = 800, kH = 600;

TEST(WindowFit, OpeningScaleForUsableArea) {
    const struct {
        int width, height, scale;
    } kCases[] = {
        {1024, 768, 1},   {1920, 1080, 1}, {2560, 1440, 2}, {3840, 2160, 3},
        {1600, 1264, 2},  // two frames' height and the title bar exactly
        {1600, 1263, 1},  // one row short of it
        {1599, 1400, 1},  // one column short of two frames' width
        {5120, 2880, 4},  {800, 600, 1},   {640, 480, 1},  // smaller than the frame: still 1
    };
    for (const auto& c : kCases)
        EXPECT_EQ(OpeningScale(c.width, c.height, kW, kH), c.scale) << c.width << "x" << c.height;
}

TEST(WindowFit, FrameCentredAtLargestWholeScale) {
    const struct {
        int width, height, scale, left, top;
    } kCases[] = {
        {800, 600, 1, 0, 0},       {2400, 1800, 3, 0, 0},     {3840, 2160, 3, 720, 180},
        {1024, 768, 1, 112, 84},   {1599, 1200, 1, 399, 300},  // one column short of 2x
        {1600, 1199, 1, 400, 299}, {1601, 1201, 2, 0, 0},      // odd spare pixel goes right and down
        {1000, 2000, 1, 100, 700}, {700, 500, 1, 0, 0},        // smaller than the frame: top-left part
    };
    for (const auto& c : kCases) {
        const FrameFit fit = FitFrame(c.width, c.height, kW, kH);
        EXPECT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(fit.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(fit.top, c.top) << c.width << "x" << c.height;
    }
}

TEST(WindowFit, WindowPositionsMapIntoTheFrameOrNowhere) {
    const FrameFit at3{3, 720, 180};  // 3840 x 2160 full screen
    const FrameFit at1{1, 0, 0};
    const struct {
        FrameFit fit;
        int x, y;
        bool inside;
        int fx, fy;
    } kCases[] = {
        {at3, 720, 180, true, 0, 0},       // first pixel of the frame
        {at3, 722, 182, true, 0, 0},       // still frame pixel (0, 0)
        {at3, 723, 183, true, 1, 1},
        {at3, 3119, 1979, true, 799, 599},  // last window pixel of the frame
        {at3, 3120, 1000, false, 0, 0},     // right margin
        {at3, 719, 1000, false, 0, 0},      // left margin
        {at3, 1000, 179, false, 0, 0},      // top margin
        {at3, 1000, 1980, false, 0, 0},     // bottom margin
        {at3, 720 + 3 * 400 + 1, 180 + 3 * 305 + 2, true, 400, 305},
        {at1, 0, 0, true, 0, 0},
        {at1, 799, 599, true, 799, 599},
        {at1, 800, 10, false, 0, 0},
        {at1, -1, 10, false, 0, 0},  // outside the window (a drag)
        {at1, 10, -5, false, 0, 0},
    };
    for (const auto& c : kCases) {
        int fx = -1, fy = -1;
        ASSERT_EQ(WindowToFrame(c.fit, kW, kH, c.x, c.y, &fx, &fy), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(fx, c.fx) << c.x << "," << c.y;
            EXPECT_EQ(fy, c.fy) << c.x << "," << c.y;
        }
    }
}

// Every scale the backend may use, against the definition pixel by pixel,
// into a larger target whose pixels outside the block must stay untouched.
TEST(WindowFit, ScalePixelsRepeatsEachPixelAndRow) {
    const int w = 7, h = 5, pitch = 11;
    std::vector<uint32_t> from(static_cast<size_t>(pitch) * h);
    for (size_t i = 0; i < from.size(); ++i) from[i] = 0x00010203u * static_cast<uint32_t>(i + 1);
    for (int scale : {1, 2, 3, 4, 5}) {
        const int toPitch = w * scale + 3, toRows = h * scale + 2;
        std::vector<uint32_t> to(static_cast<size_t>(toPitch) * toRows, 0xDEADBEEFu);
        ScalePixels(from.data(), pitch, w, h, scale, to.data() + toPitch + 1, toPitch);
        for (int y = 0; y < toRows; ++y)
            for (int x = 0; x < toPitch; ++x) {
                const bool inBlock = y >= 1 && y < 1 + h * scale && x >= 1 && x < 1 + w * scale;
                const uint32_t want =
                    inBlock ? from[static_cast<size_t>((y - 1) / scale) * pitch + (x - 1) / scale] : 0xDEADBEEFu;
                ASSERT_EQ(to[static_cast<size_t>(y) * toPitch + x], want)
                    << "scale " << scale << " at " << x << "," << y;
            }
    }
}

}  // namespace
