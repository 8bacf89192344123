// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Writes the frames the browser tests (tests/web/browser_tests.js) hold the
// browser's canvas to, as the headless backend draws them, and a manifest
// of where the tests click and which colours they look for:
//
//   reference_frames OUT_DIR
//
// OUT_DIR/<screen>.rgba: 800 x 600 pixels, 4 bytes each in the canvas's
// order (R, G, B, 255), rows top to bottom. OUT_DIR/manifest.json: each
// screen's file and how to reach it (mouse steps from a fresh start, or a
// fixture and a frame index for the lockstep module), the main menu's
// and level selection's buttons, the palette colours, the coordinate readout's box and the wave's
// cool-down bar.
//
// Run by scripts/test.sh from the release build. Exits 1 when a frame is
// not the screen it is written as (soak::Classify), so the browser is
// never held to a wrong picture.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_support.h"
#include "soak_support.h"
#include "render/hud.h"
#include "render/menu.h"
#include "render/palette.h"

namespace {

constexpr int kW = 800, kH = 600;

struct Step {
    const char* type;  // "move", "press" (left button down), "release"
    int x, y;
};

// A screen reached by mouse steps from the game's start.
struct InputScreen {
    const char* name;
    soak::Screen screen;
    std::vector<Step> steps;
};

// A screen taken from a fixture's replay: its first frame of that kind.
struct FixtureScreen {
    const char* name;
    soak::Screen screen;
    const char* fixture;
};

std::vector<Step> Hover(const Button& b) { return {{"move", b.x + b.w / 2, b.y + b.h / 2}}; }

std::vector<Step> Click(const Button& b) {
    const int x = b.x + b.w / 2, y = b.y + b.h / 2;
    return {{"move", x, y}, {"press", x, y}, {"release", x, y}};
}

uint16_t MessageOf(const Step& s) {
    const std::string t = s.type;
    return t == "move" ? WM_MOUSEMOVE : t == "press" ? WM_LBUTTONDOWN : WM_LBUTTONUP;
}

// The game from a fresh start with the steps 100 virtual ms apart (a press
// and its release in separate menu passes, as a hand makes them); the frame
// shown a second after the last.
std::vector<uint32_t> FrameAfter(const std::vector<Step>& steps) {
    headless::Use();
    soak::ResetGlobals();
    headless::KeepLastFrame();
    uint32_t at = 200;
    for (const Step& s : steps) {
        headless::MouseAt(at, MessageOf(s), s.x, s.y);
        at += 100;
    }
    headless::CloseAt(at + 1000);
    headless::Run([] { return GameMain(); });
    const uint32_t* p = headless::LastFrame();
    return p ? std::vector<uint32_t>(p, p + kW * kH) : std::vector<uint32_t>();
}

bool WriteRgba(const std::string& path, const std::vector<uint32_t>& frame) {
    std::vector<uint8_t> bytes;
    bytes.reserve(frame.size() * 4);
    for (uint32_t p : frame) bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string Rect(int x, int y, int w, int h) {
    std::ostringstream o;
    o << "{\"x\": " << x << ", \"y\": " << y << ", \"w\": " << w << ", \"h\": " << h << "}";
    return o.str();
}

std::string Colour(COLORREF c) {
    std::ostringstream o;
    o << "[" << int(GetRValue(c)) << ", " << int(GetGValue(c)) << ", " << int(GetBValue(c)) << "]";
    return o.str();
}

std::string StepsJson(const std::vector<Step>& steps) {
    std::ostringstream o;
    o << "[";
    for (size_t i = 0; i < steps.size(); ++i)
        o << (i ? ", " : "") << "{\"type\": \"" << steps[i].type << "\", \"x\": " << steps[i].x
          << ", \"y\": " << steps[i].y << "}";
    o << "]";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    InitMainBtn();
    InitLevelBtn();
    const std::vector<InputScreen> inputs = {
        {"menu_idle", soak::Screen::Main, {}},
        {"menu_hover", soak::Screen::Main, Hover(btnStart)},
        {"level_select", soak::Screen::Levels, Click(btnLevel)},
        {"guide", soak::Screen::Guide, Click(btnHelp)},
    };
    const std::vector<FixtureScreen> fixtures = {
        {"play", soak::Screen::Play, "level1_won.txt"},
        {"victory", soak::Screen::Victory, "level1_won.txt"},
        {"crash", soak::Screen::Crash, "level3_crash.txt"},
    };

    std::vector<std::string> entries;
    bool ok = true;
    for (const InputScreen& s : inputs) {
        const std::vector<uint32_t> frame = FrameAfter(s.steps);
        if (frame.empty() || soak::Classify(frame.data()) != s.screen) {
            std::fprintf(stderr, "%s: the frame is not the %s\n", s.name, soak::Name(s.screen));
            ok = false;
            continue;
        }
        const std::string file = std::string(s.name) + ".rgba";
        ok = WriteRgba(dir + file, frame) && ok;
        entries.push_back("{\"name\": \"" + std::string(s.name) + "\", \"file\": \"" + file +
                          "\", \"input\": " + StepsJson(s.steps) + "}");
    }
    for (const FixtureScreen& s : fixtures) {
        fixture::Fixture fx;
        if (!fixture::Load(fixture::Dir() + s.fixture, &fx)) {
            std::fprintf(stderr, "%s: cannot read %s\n", s.name, s.fixture);
            ok = false;
            continue;
        }
        long index = -1;
        std::vector<uint32_t> frame;
        soak::RunScript(fx.script, 5'000'000, UINT64_MAX, [&](const headless::Frame& f) {
            if (index < 0 && soak::Classify(f.pixels) == s.screen) {
                index = static_cast<long>(f.index);
                frame.assign(f.pixels, f.pixels + kW * kH);
            }
        });
        if (index < 0) {
            std::fprintf(stderr, "%s: %s shows no %s frame\n", s.name, s.fixture, soak::Name(s.screen));
            ok = false;
            continue;
        }
        const std::string file = std::string(s.name) + ".rgba";
        ok = WriteRgba(dir + file, frame) && ok;
        entries.push_back("{\"name\": \"" + std::string(s.name) + "\", \"file\": \"" + file + "\", \"fixture\": \"" +
                          s.fixture + "\", \"frame\": " + std::to_string(index) + "}");
    }

    const HudBox readout = PosInfoBox();
    const HudBox waveBar = CDBarBox();
    std::ofstream out(dir + "manifest.json");
    out << "{\n  \"width\": " << kW << ", \"height\": " << kH << ",\n  \"screens\": [\n";
    for (size_t i = 0; i < entries.size(); ++i) out << "    " << entries[i] << (i + 1 < entries.size() ? ",\n" : "\n");
    out << "  ],\n  \"buttons\": {";
    const std::pair<const char*, const Button*> buttons[] = {
        {"btnStart", &btnStart}, {"btnLevel", &btnLevel}, {"btnHelp", &btnHelp}, {"btnExit", &btnExit}};
    for (size_t i = 0; i < 4; ++i) {
        const Button& b = *buttons[i].second;
        out << (i ? ", " : "") << "\"" << buttons[i].first << "\": " << Rect(b.x, b.y, b.w, b.h);
    }
    out << "},\n  \"levelButtons\": {";
    const std::pair<const char*, const Button*> levelButtons[] = {
        {"btnL1", &btnL1}, {"btnL2", &btnL2}, {"btnL3", &btnL3}, {"btnBack", &btnBack}};
    for (size_t i = 0; i < 4; ++i) {
        const Button& b = *levelButtons[i].second;
        out << (i ? ", " : "") << "\"" << levelButtons[i].first << "\": " << Rect(b.x, b.y, b.w, b.h);
    }
    out << "},\n  \"colours\": {\"sky\": " << Colour(kSkyColour) << ", \"buttonBody\": " << Colour(kButtonBodyColour)
        << ", \"buttonHover\": " << Colour(kButtonHoverColour) << ", \"field\": " << Colour(kFieldColour)
        << ", \"wave\": " << Colour(kWaveColour) << ", \"text\": " << Colour(kTextColour)
        << ", \"searchUav\": " << Colour(kSearchUavColour) << ", \"victoryBg\": " << Colour(kVictoryBgColour)
        << ", \"waveReady\": " << Colour(kCDReadyColour) << ", \"waveCooling\": " << Colour(kCDCoolingColour) << "},\n"
        << "  \"readout\": " << Rect(readout.x, readout.y, readout.w, readout.h) << ",\n"
        << "  \"waveBar\": " << Rect(waveBar.x, waveBar.y, waveBar.w, waveBar.h) << "\n}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %smanifest.json\n", dir.c_str());
        ok = false;
    }
    if (ok) std::printf("reference frames and manifest.json in %s\n", dir.c_str());
    return ok ? 0 : 1;
}
