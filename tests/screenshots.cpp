// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// screenshots OUT_DIR: writes the README's screenshots as binary PPMs, drawn
// on the headless backend (the window's pixels at 1x): menu (the start
// button hovered), level-select (pointer off the buttons), guide, play (the
// frame of level1_won.txt with the most of a search wave on screen),
// victory and crash (the first such frame of their fixtures). Run by
// docs/make_screenshots.sh, which turns them into docs/*.png.
#include <cstdio>
#include <string>
#include <vector>

#include "fixture_support.h"
#include "platform/canvas.h"
#include "soak_support.h"
#include "render/menu.h"
#include "render/palette.h"

namespace {

constexpr int kW = 800, kH = 600;

bool WritePpm(const std::string& path, const std::vector<uint32_t>& frame) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
    std::vector<unsigned char> rgb;
    for (uint32_t p : frame) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

// The frame shown a second after the pointer steps (100 virtual ms apart;
// "press" is a left click there).
std::vector<uint32_t> AfterSteps(const std::vector<std::pair<const char*, POINT>>& steps) {
    headless::Use();
    soak::ResetGlobals();
    headless::KeepLastFrame();
    uint32_t at = 200;
    for (const auto& [kind, p] : steps) {
        if (std::string(kind) == "press") {
            headless::MouseAt(at, WM_LBUTTONDOWN, p.x, p.y);
            headless::MouseAt(at + 50, WM_LBUTTONUP, p.x, p.y);
        } else {
            headless::MouseAt(at, WM_MOUSEMOVE, p.x, p.y);
        }
        at += 100;
    }
    headless::CloseAt(at + 1000);
    headless::Run([] { return GameMain(); });
    const uint32_t* p = headless::LastFrame();
    return p ? std::vector<uint32_t>(p, p + kW * kH) : std::vector<uint32_t>();
}

POINT Centre(const Button& b) { return POINT{b.x + b.w / 2, b.y + b.h / 2}; }

// The frame of `screen` in the fixture that scores highest (the first of
// equal scores).
std::vector<uint32_t> FromFixture(const char* name, soak::Screen screen, int (*score)(const uint32_t*)) {
    fixture::Fixture fx;
    if (!fixture::Load(fixture::Dir() + name, &fx)) return {};
    std::vector<uint32_t> best;
    int bestScore = -1;
    soak::RunScript(fx.script, 5'000'000, UINT64_MAX, [&](const headless::Frame& f) {
        if (soak::Classify(f.pixels) != screen) return;
        const int s = score(f.pixels);
        if (s > bestScore) {
            bestScore = s;
            best.assign(f.pixels, f.pixels + kW * kH);
        }
    });
    return best;
}

int WavePixels(const uint32_t* p) {
    const uint32_t wave = PixelFromColor(kWaveColour);
    int n = 0;
    for (int i = 0; i < kW * kH; ++i) n += p[i] == wave;
    return n;
}

int First(const uint32_t*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    InitMainBtn();
    InitLevelBtn();
    const POINT away{700, 560};
    const struct {
        const char* name;
        soak::Screen screen;
        std::vector<uint32_t> frame;
    } shots[] = {
        {"menu", soak::Screen::Main, AfterSteps({{"move", Centre(btnStart)}})},
        {"level-select", soak::Screen::Levels, AfterSteps({{"press", Centre(btnLevel)}, {"move", away}})},
        {"guide", soak::Screen::Guide, AfterSteps({{"press", Centre(btnHelp)}})},
        {"play", soak::Screen::Play, FromFixture("level1_won.txt", soak::Screen::Play, WavePixels)},
        {"victory", soak::Screen::Victory, FromFixture("level1_won.txt", soak::Screen::Victory, First)},
        {"crash", soak::Screen::Crash, FromFixture("level3_crash.txt", soak::Screen::Crash, First)},
    };
    bool ok = true;
    for (const auto& s : shots) {
        if (s.frame.empty() || soak::Classify(s.frame.data()) != s.screen) {
            std::fprintf(stderr, "%s: the frame is not the %s\n", s.name, soak::Name(s.screen));
            ok = false;
            continue;
        }
        ok = WritePpm(dir + s.name + ".ppm", s.frame) && ok;
    }
    return ok ? 0 : 1;
}
