// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Real frames of every screen drawn twice, once the way the game draws
// (calls recorded, then drawn in one pass when the frame is presented) and
// once with every call drawn straight away: the presented pixels must be the
// same, frame for frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game_play_support.h"
#include "app/game_loop.h"
#include "platform/draw_state.h"
#include "render/hud.h"
#include "render/menu.h"
#include "render/menu_state.h"
#include "render/result.h"
#include "render/scene.h"

namespace {

using Frames = std::vector<std::vector<uint32_t>>;

// What the surface holds before a screen is drawn: a pattern no screen
// draws, so any pixel a frame leaves alone (the strip a shaking field
// uncovers) is compared too.
void PaintPattern() {
    uint32_t* p = GetImageBuffer();
    for (int i = 0; i < 800 * 600; ++i) p[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
}

// Level 3 with every casualty revealed, every other one marked (and so
// linked to the cargo drone), a wave growing over the frames, the screen
// shaking, the wave bar cooling down and both drones damaged, one flashing.
int PlayLevel3() {
    SeedGameRandom(99);
    curLevel = 3;
    InitGame();
    for (int i = 0; i < levelList[3].victimCount; ++i) {
        game.victims[i].revealed = 1;
        game.victims[i].status = i % 2 == 0 ? 2 : 1;
    }
    game.search = Uav{395, 310, 65};
    game.cargo = Uav{6, 596, 25};
    game.hitFlash = 3;
    game.waveActive = 1;
    game.waveX = 395;
    game.waveY = 310;
    game.waveRadius = 40;
    game.lastWaveTick = GetTickCount();
    shakeFrame = 8;
    for (int frame = 0; frame < 10; ++frame) {
        DrawGameFrame();
        FlushBatchDraw();
        if (game.hitFlash > 0) game.hitFlash -= 1;
        Sleep(16);
    }
    return 0;
}

void Hover(const Button& b) {
    curMouse = {};
    curMouse.x = static_cast<int16_t>(b.x + b.w / 2);
    curMouse.y = static_cast<int16_t>(b.y + b.h / 2);
}

int MainMenu() {
    curLevel = 2;
    InitMainBtn();
    for (const Button* b : {&btnStart, &btnExit}) {
        Hover(*b);
        DrawMainMenu();
        FlushBatchDraw();
    }
    return 0;
}

int LevelSelect() {
    InitLevelBtn();
    Hover(btnBack);
    DrawLevelSelect();
    FlushBatchDraw();
    return 0;
}

int Guide() {
    headless::MouseAt(25, WM_LBUTTONDOWN, 400, 300);
    DrawHelp();
    return 0;
}

int Victory() {
    curLevel = 2;
    headless::MouseAt(65, WM_RBUTTONDOWN, 400, 300);
    VictoryScreen();
    return 0;
}

int Crash() {
    DrawCrashScreen();
    return 0;
}

struct ScreenCase {
    const char* name;
    int (*run)();
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class FrameIdentity : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override { play_test::OpenHeadless(); }
    void TearDown() override { SetDeferredDrawing(true); }

    // Every frame the screen presents, drawn with deferral on or off.
    static Frames Capture(const ScreenCase& c, bool deferred) {
        play_test::OpenHeadless();
        PaintPattern();
        SetDeferredDrawing(deferred);
        Frames frames;
        headless::OnFlush([&](const headless::Frame& f) {
            frames.emplace_back(f.pixels, f.pixels + static_cast<size_t>(f.width) * f.height);
        });
        headless::Run(c.run);
        SetDeferredDrawing(true);
        return frames;
    }
};

TEST_P(FrameIdentity, DeferredFramesEqualDirectOnes) {
    const ScreenCase& c = GetParam();
    const Frames deferred = Capture(c, true);
    const Frames direct = Capture(c, false);
    ASSERT_FALSE(direct.empty());
    ASSERT_EQ(deferred.size(), direct.size());
    for (size_t f = 0; f < direct.size(); ++f) {
        size_t diffs = 0, first = 0;
        for (size_t i = 0; i < direct[f].size(); ++i)
            if (deferred[f][i] != direct[f][i] && diffs++ == 0) first = i;
        EXPECT_EQ(diffs, 0u) << "frame " << f << ", first at (" << first % 800 << ", " << first / 800 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameIdentity,
                         ::testing::Values(ScreenCase{"Level3Play", PlayLevel3}, ScreenCase{"MainMenu", MainMenu},
                                           ScreenCase{"LevelSelect", LevelSelect}, ScreenCase{"Guide", Guide},
                                           ScreenCase{"Victory", Victory}, ScreenCase{"Crash", Crash}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The screens really go through the recorded path: drawing a frame leaves
// calls waiting, and presenting it draws them all.
TEST(FrameDeferral, ScreensWaitUntilPresented) {
    play_test::OpenHeadless();
    const std::vector<std::function<void()>> screens = {
        [] { DrawMainMenu(); }, [] { DrawLevelSelect(); },
        [] {
            curLevel = 3;
            InitGame();
            DrawGameFrame();
        }};
    for (size_t k = 0; k < screens.size(); ++k) {
        screens[k]();
        EXPECT_GT(PendingDrawCalls(), 4u) << "screen " << k;
        FlushBatchDraw();
        EXPECT_EQ(PendingDrawCalls(), 0u) << "screen " << k;
    }
}

}  // namespace
