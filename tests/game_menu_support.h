// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Shared by the menu tests: runs the real GameMain on the headless backend and
// drives it frame by frame. Each step waits for a presented frame that shows
// its screen, checks it and queues input for the passes that follow.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/palette.h"
#include "world/game_state.h"

namespace menutest {

// The cleared surface and the boxes behind text; every other colour checked
// here is the one the game draws with (render/palette.h).
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Status with which a session's last step stops a game that is still running,
// distinct from GameMain's own 0.
constexpr int kStillRunning = 77;

inline COLORREF PixelAt(const headless::Frame& f, int x, int y) {
    const uint32_t p = f.pixels[y * f.width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// A point of the button's body, left of its label and clear of its outline.
inline COLORREF BodyColour(const headless::Frame& f, const Button& b) {
    return PixelAt(f, b.x + 8, b.y + b.h / 2);
}

enum class Screen { Main, Levels, Guide, Victory, Crash, Play, Other };

inline const char* Name(Screen s) {
    switch (s) {
        case Screen::Main: return "main menu";
        case Screen::Levels: return "level selection";
        case Screen::Guide: return "guide";
        case Screen::Victory: return "victory";
        case Screen::Crash: return "crash";
        case Screen::Play: return "play";
        case Screen::Other: return "other";
    }
    return "?";
}

inline bool IsButtonColour(COLORREF c) { return c == kButtonBodyColour || c == kButtonHoverColour; }

// Tells the screens apart by pixels only: a main-menu button body where the
// level buttons leave sky, the back button's body below the exit button, the
// guide's text boxes on sky, the result screens' backgrounds.
inline Screen Classify(const headless::Frame& f) {
    const COLORREF corner = PixelAt(f, 5, 595);
    if (corner == kVictoryBgColour) return Screen::Victory;
    if (corner == kCrashBgColour) return Screen::Crash;
    if (corner != kSkyColour) {
        return corner == kBlack && PixelAt(f, 400, 300) == kBlack ? Screen::Other : Screen::Play;
    }
    if (IsButtonColour(PixelAt(f, btnStart.x + 5, btnStart.y + btnStart.h / 2))) return Screen::Main;
    if (IsButtonColour(PixelAt(f, btnBack.x + 5, btnBack.y + 40))) return Screen::Levels;
    if (PixelAt(f, 182, 162) != kSkyColour) return Screen::Guide;
    return Screen::Other;
}

inline void Press(int x, int y) { headless::PushMouseNow(WM_LBUTTONDOWN, x, y); }
inline void Move(int x, int y) { headless::PushMouseNow(WM_MOUSEMOVE, x, y); }
inline void PressCentre(const Button& b) { Press(b.x + b.w / 2, b.y + b.h / 2); }

struct Step {
    Screen screen;
    std::function<void(const headless::Frame&)> run;
    // When true the step must be served by the very next presented frame.
    bool next = false;
};

// Fresh process state: the globals as they are when the program starts.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        curMouse = MOUSEMSG{};
        nowMenu = 0;
        curLevel = 1;
        shakeX = shakeY = shakeFrame = 0;
        // GameMain lays the buttons out again; laying them out here lets a
        // case aim at a button before the session starts, even when it is the
        // first test of its process.
        InitMainBtn();
        InitLevelBtn();
        headless::Options opt;
        opt.timeLimitMs = 120'000;
        headless::Use(opt);
    }

    // Runs GameMain through the steps. Returns its status (or the status of a
    // Stop from a step); every step must have been served.
    int RunSession(std::vector<Step> steps) {
        size_t done = 0;
        bool expectingNext = false;
        headless::OnFlush([&](const headless::Frame& f) {
            if (done == steps.size()) return;
            const Step& step = steps[done];
            const Screen shown = Classify(f);
            if (shown != step.screen) {
                if (step.next && expectingNext) {
                    ADD_FAILURE() << "step " << done << ": expected " << Name(step.screen)
                                  << " at once, got " << Name(shown) << " at "
                                  << f.elapsedMs << " ms";
                    headless::Stop(kStillRunning + 1);
                }
                return;
            }
            ++done;
            expectingNext = true;
            if (step.run) step.run(f);
        });
        const int status = headless::Run([] { return GameMain(); });
        EXPECT_EQ(done, steps.size()) << "the session stopped before step " << done;
        return status;
    }
};

inline std::vector<const Button*> ButtonsOf(Screen s) {
    std::vector<const Button*> out;
    if (s == Screen::Main) out = {&btnStart, &btnLevel, &btnHelp, &btnExit};
    if (s == Screen::Levels) out = {&btnL1, &btnL2, &btnL3, &btnBack};
    return out;
}

// Every button of the screen drawn, `hovered` (may be null) in the highlight
// colour and the others plain; each with its outline and its label on
// a black box in the middle.
inline void ExpectButtons(const headless::Frame& f, Screen s, const Button* hovered,
                   const std::string& where) {
    for (const Button* b : ButtonsOf(s)) {
        SCOPED_TRACE(where + ", button " + b->text);
        EXPECT_EQ(BodyColour(f, *b), b == hovered ? kButtonHoverColour : kButtonBodyColour);
        // The outline is white and 2 pixels wide, wherever it is centred.
        int leftRun = 0, topRun = 0;
        for (int d = -3; d <= 3; ++d) {
            leftRun += PixelAt(f, b->x + d, b->y + b->h / 2) == kTextColour;
            topRun += PixelAt(f, b->x + b->w / 2, b->y + d) == kTextColour;
        }
        EXPECT_EQ(leftRun, 2);
        EXPECT_EQ(topRun, 2);
        const COLORREF mid = PixelAt(f, b->x + b->w / 2, b->y + b->h / 2);
        EXPECT_TRUE(mid == kBlack || mid == kTextColour) << std::hex << mid;
    }
}

inline void StopSession(const headless::Frame&) { headless::Stop(kStillRunning); }

}  // namespace menutest
