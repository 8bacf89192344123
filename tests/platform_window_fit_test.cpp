// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The window's fit of the 800 x 600 frame: the opening scale for a desktop,
// where the frame sits in a window of any size and on a full screen, the
// pointer mapped back into it, and the magnifying copies the window backends
// present with.
#include <gtest/gtest.h>

#include <cmath>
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
        EXPECT_EQ(fit.width, c.scale * kW) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.scale * kH) << c.width << "x" << c.height;
    }
}

TEST(WindowFit, FullScreenFillsTheShorterSide) {
    const struct {
        int width, height, scale, left, top, pictureWidth, pictureHeight;
    } kCases[] = {
        {1920, 1080, 0, 240, 0, 1440, 1080},  // 1.8x
        {3840, 2160, 0, 480, 0, 2880, 2160},  // 3.6x
        {2560, 1440, 0, 320, 0, 1920, 1440},  // 2.4x
        {1600, 1200, 2, 0, 0, 1600, 1200},    // a whole scale when the box is one
        {2400, 1800, 3, 0, 0, 2400, 1800},
        {1280, 1024, 0, 0, 32, 1280, 960},    // 5:4: fills the width
        {1080, 1920, 0, 0, 555, 1080, 810},   // portrait
        {1366, 768, 0, 171, 0, 1024, 768},    // odd spare column goes right
        {800, 600, 1, 0, 0, 800, 600},
        {640, 480, 0, 0, 0, 640, 480},        // smaller than the frame: 0.8x
        {1921, 1081, 0, 240, 0, 1441, 1081},  // 1081 * 4 / 3 rounded down
    };
    for (const auto& c : kCases) {
        const FrameFit fit = FillFrame(c.width, c.height, kW, kH);
        EXPECT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(fit.left, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(fit.top, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.pictureWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.pictureHeight) << c.width << "x" << c.height;
    }
}

TEST(WindowFit, WindowPositionsMapIntoTheFrameOrNowhere) {
    const FrameFit at3{3, 720, 180, 2400, 1800};  // 3840 x 2160 window
    const FrameFit at1{1, 0, 0, 800, 600};
    const FrameFit at18 = FillFrame(1920, 1080, kW, kH);  // 1440 x 1080 from 240
    const FrameFit at36 = FillFrame(3840, 2160, kW, kH);  // 2880 x 2160 from 480
    const FrameFit at08 = FillFrame(640, 480, kW, kH);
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
        // 1.8x: a frame column x spans window columns [240 + 1.8 x, 240 + 1.8
        // (x + 1)); a window pixel belongs to the frame pixel under its centre.
        {at18, 240, 0, true, 0, 0},
        {at18, 239, 0, false, 0, 0},
        {at18, 1679, 1079, true, 799, 599},
        {at18, 1680, 500, false, 0, 0},
        {at18, 780, 540, true, 300, 300},  // the edge of column 300 is at 780: one pixel in
        {at18, 779, 539, true, 299, 299},  // one pixel out
        {at18, 782, 542, true, 301, 301},  // the edge of 301 is at 781.8: centre 782.5 is in
        {at18, 781, 541, true, 300, 300},  // centre 781.5 is out (the pixel is 80 % column 300)
        {at36, 480, 0, true, 0, 0},
        {at36, 483, 3, true, 0, 0},      // centre 3.5 < 3.6
        {at36, 484, 4, true, 1, 1},
        {at36, 3359, 2159, true, 799, 599},
        {at36, 3360, 2159, false, 0, 0},
        {at08, 0, 0, true, 0, 0},
        {at08, 1, 1, true, 1, 1},        // centre 1.5 / 0.8 = 1.875
        {at08, 2, 2, true, 3, 3},        // 2.5 / 0.8 = 3.125: frame pixel 2 is never under a centre
        {at08, 639, 479, true, 799, 599},
        {at08, 640, 0, false, 0, 0},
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

// A frame whose every pixel differs from its neighbours in each channel.
std::vector<uint32_t> Pattern(int w, int h) {
    std::vector<uint32_t> f(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 |
                                                                      ((x * 5 + y * 91) & 0xFF) << 8 |
                                                                      ((x * 173 + y * 29) & 0xFF));
    return f;
}

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// What the window pixel (px, py) of the picture should show, worked out in
// floating point from the rules FrameScaler states (which mixes in steps of
// 1/256, twice where both axes blend): nearest under the centre
// at 2x and more, the area average of what the pixel covers between 1x and
// 2x, bilinear at the centre below 1x.
double Expected(const std::vector<uint32_t>& f, int fw, int fh, const FrameFit& fit, int px, int py, int shift) {
    auto at = [&](int x, int y) { return Channel(f[static_cast<size_t>(y) * fw + x], shift); };
    const double mx = static_cast<double>(fit.width) / fw, my = static_cast<double>(fit.height) / fh;
    if (fit.scale > 0 || mx >= 2)
        return at(static_cast<int>((px + 0.5) / mx), static_cast<int>((py + 0.5) / my));
    if (mx >= 1) {
        // Area: the pixel spans [px / mx, (px + 1) / mx) of the frame.
        double sum = 0;
        auto weights = [](int p, double m, int n, int* i0, double* w0) {
            const double a = p / m, b = (p + 1) / m;
            *i0 = static_cast<int>(std::floor(a));
            const double edge = *i0 + 1;
            *w0 = b <= edge || *i0 + 1 >= n ? 1.0 : (edge - a) / (b - a);
        };
        int ix, iy;
        double wx, wy;
        weights(px, mx, fw, &ix, &wx);
        weights(py, my, fh, &iy, &wy);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double w = (i ? 1 - wx : wx) * (j ? 1 - wy : wy);
                if (w > 0) sum += w * at(ix + i, iy + j);
            }
        return sum;
    }
    auto pos = [](int p, double m, int n, int* i0, double* w0) {
        double c = (p + 0.5) / m - 0.5;
        if (c < 0) c = 0;
        if (c > n - 1) c = n - 1;
        *i0 = static_cast<int>(std::floor(c));
        if (*i0 >= n - 1) *i0 = n - 1;
        *w0 = 1 - (c - *i0);
    };
    int ix, iy;
    double wx, wy;
    pos(px, mx, fw, &ix, &wx);
    pos(py, my, fh, &iy, &wy);
    double sum = 0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double w = (i ? 1 - wx : wx) * (j ? 1 - wy : wy);
            if (w > 1e-9) sum += w * at(ix + i, iy + j);
        }
    return sum;
}

// Small frames at every kind of magnification the screens give, the whole
// picture drawn into a larger target whose pixels around it stay untouched.
TEST(FrameScaler, DrawsEachKindOfMagnification) {
    const int fw = 40, fh = 30;
    const std::vector<uint32_t> frame = Pattern(fw, fh);
    const FrameFit kFits[] = {
        FitFrame(120, 90, fw, fh),    // 3x
        FitFrame(40, 30, fw, fh),     // 1x
        FillFrame(96, 54, fw, fh),    // 1.8x (as 1920 x 1080)
        FillFrame(192, 108, fw, fh),  // 3.6x
        FillFrame(87, 49, fw, fh),    // 1.63x
        FillFrame(32, 24, fw, fh),    // 0.8x
        FillFrame(17, 13, fw, fh),    // 0.43x
    };
    for (const FrameFit& fit : kFits) {
        FrameScaler scaler;
        scaler.Prepare(fit, fw, fh);
        const int pitch = fit.width + 3, rows = fit.height + 2;
        std::vector<uint32_t> to(static_cast<size_t>(pitch) * rows, 0xDEADBEEFu);
        scaler.Draw(frame.data(), fw, PixelRect{0, 0, fit.width, fit.height}, to.data() + pitch + 1, pitch);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < pitch; ++x) {
                const uint32_t got = to[static_cast<size_t>(y) * pitch + x];
                const bool in = y >= 1 && y <= fit.height && x >= 1 && x <= fit.width;
                if (!in) {
                    ASSERT_EQ(got, 0xDEADBEEFu) << fit.width << "x" << fit.height << " wrote " << x << "," << y;
                    continue;
                }
                for (int shift : {0, 8, 16})
                    ASSERT_NEAR(Channel(got, shift), Expected(frame, fw, fh, fit, x - 1, y - 1, shift), 1.5)
                        << fit.width << "x" << fit.height << " at " << x - 1 << "," << y - 1 << " channel " << shift;
            }
    }
}

// The window pixel the pointer maps to frame pixel P shows P: all of it, or
// at least half of it where it blends two (1x to 2x). So a button's edge is
// where its colour starts, one device pixel either way.
TEST(FrameScaler, PointerLandsOnThePixelShownThere) {
    const int fw = 40, fh = 30;
    std::vector<uint32_t> frame(static_cast<size_t>(fw) * fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) frame[static_cast<size_t>(y) * fw + x] = (x % 2 ? 0xFF0000u : 0) | (y % 2 ? 0xFFu : 0);
    for (const FrameFit& fit : {FillFrame(96, 54, fw, fh), FillFrame(87, 49, fw, fh), FillFrame(192, 108, fw, fh),
                                FitFrame(80, 60, fw, fh)}) {
        FrameScaler scaler;
        scaler.Prepare(fit, fw, fh);
        std::vector<uint32_t> to(static_cast<size_t>(fit.width) * fit.height);
        scaler.Draw(frame.data(), fw, PixelRect{0, 0, fit.width, fit.height}, to.data(), fit.width);
        for (int y = 0; y < fit.height; ++y)
            for (int x = 0; x < fit.width; ++x) {
                int fx = -1, fy = -1;
                ASSERT_TRUE(WindowToFrame(fit, fw, fh, fit.left + x, fit.top + y, &fx, &fy));
                const uint32_t shown = to[static_cast<size_t>(y) * fit.width + x];
                // The red channel is column parity, the blue row parity.
                const int red = Channel(shown, 16), blue = Channel(shown, 0);
                EXPECT_GE(fx % 2 ? red : 255 - red, 127) << fit.width << " at " << x << "," << y << " -> " << fx;
                EXPECT_GE(fy % 2 ? blue : 255 - blue, 127) << fit.height << " at " << x << "," << y << " -> " << fy;
            }
    }
}

// A frame changed inside one rectangle and redrawn only where Reach says
// gives the picture a whole redraw gives.
TEST(FrameScaler, RedrawingTheReachOfAChangeIsEnough) {
    const int fw = 40, fh = 30;
    const struct {
        int x, y, w, h;
    } kChanges[] = {{0, 0, 1, 1}, {39, 29, 1, 1}, {10, 7, 5, 3}, {0, 12, 40, 1}, {17, 0, 1, 30}, {0, 0, 40, 30}};
    for (const FrameFit& fit : {FillFrame(96, 54, fw, fh), FillFrame(192, 108, fw, fh), FillFrame(87, 49, fw, fh),
                                FillFrame(32, 24, fw, fh), FitFrame(120, 90, fw, fh)}) {
        FrameScaler scaler;
        scaler.Prepare(fit, fw, fh);
        for (const auto& c : kChanges) {
            std::vector<uint32_t> frame = Pattern(fw, fh);
            std::vector<uint32_t> part(static_cast<size_t>(fit.width) * fit.height);
            scaler.Draw(frame.data(), fw, PixelRect{0, 0, fit.width, fit.height}, part.data(), fit.width);
            for (int y = c.y; y < c.y + c.h; ++y)
                for (int x = c.x; x < c.x + c.w; ++x) frame[static_cast<size_t>(y) * fw + x] ^= 0x00FFFFFFu;
            const PixelRect r = scaler.Reach(c.x, c.y, c.w, c.h);
            ASSERT_GT(r.w, 0);
            ASSERT_GT(r.h, 0);
            scaler.Draw(frame.data(), fw, r, part.data() + static_cast<size_t>(r.y) * fit.width + r.x, fit.width);
            std::vector<uint32_t> whole(part.size());
            scaler.Draw(frame.data(), fw, PixelRect{0, 0, fit.width, fit.height}, whole.data(), fit.width);
            ASSERT_EQ(part, whole) << fit.width << "x" << fit.height << " change " << c.x << "," << c.y << " " << c.w
                                   << "x" << c.h;
            // At a whole scale the reach is the change's blocks exactly.
            if (fit.scale > 0) {
                EXPECT_EQ(r.x, c.x * fit.scale);
                EXPECT_EQ(r.w, c.w * fit.scale);
            }
        }
    }
    EXPECT_EQ(FrameScaler().Reach(0, 0, 0, 5).w, 0);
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
