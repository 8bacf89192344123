// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Shared by the play tests: a headless 800 x 600 surface ready to draw on,
// pixel helpers, and the autopilot holding arrow keys and Space itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "autopilot.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/menu_state.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace play_test {

// Opens the headless surface, resets the globals a level and the menus read.
// The world starts empty too: a level's generation reads what the last level
// left (a candidate near a casualty of the level before is tried again), and
// a test before may have played a level seeded from the time of day, so a
// seeded level is the same level only from a known world.
inline void OpenHeadless(uint32_t timeLimitMs = 10 * 60 * 1000) {
    headless::Options opt;
    opt.timeLimitMs = timeLimitMs;
    headless::Use(opt);
    headless::KeepLastFrame();
    SetRequiredText(AllScreenTextCharacters().c_str());
    initgraph(800, 600);
    BeginBatchDraw();
    game = GameState{};
    shakeX = shakeY = shakeFrame = 0;
    curLevel = 1;
    nowMenu = 0;
    curMouse = {};
}

// A level-1 state with nothing on the field: every obstacle of the level has
// a type that draws and hits nothing, every casualty is inactive.
inline void ClearGame() {
    std::memset(&game, 0, sizeof game);
    curLevel = 1;
    for (Obstacle& o : game.obstacles) o = Obstacle{-500, -500, 40, 3};
    game.search = Uav{100, 500, 100};
    game.cargo = Uav{0, 300, 100};
}

inline bool SameColour(COLORREF a, COLORREF b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

inline int CountColour(int x0, int y0, int x1, int y1, COLORREF c) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (SameColour(getpixel(x, y), c)) ++n;
    return n;
}

// A copy of the surface region [x0, x1] x [y0, y1].
inline std::vector<COLORREF> Grab(int x0, int y0, int x1, int y1) {
    std::vector<COLORREF> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.push_back(getpixel(x, y) & 0xFFFFFF);
    return out;
}

inline std::vector<COLORREF> Grab(const uint32_t* pixels, int x0, int y0, int x1, int y1) {
    std::vector<COLORREF> out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint32_t p = pixels[y * 800 + x];
            out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    return out;
}

// The shared autopilot (autopilot.h) holding the keys itself. Call Steer()
// from a frame hook: the keys it holds are read by the update that follows
// the presented frame. Space is held throughout the search phase so waves
// keep revealing ahead.
class Autopilot : public autopilot::Pilot {
public:
    static constexpr int kStay = autopilot::kStay;
    static constexpr int kNoPath = autopilot::kNoPath;
    static constexpr int kDownRight = 3;

    // Holds the keys for the coming update; false when no path exists.
    bool Steer() {
        const int dir = Next();
        headless::SetHeldNow(VK_SPACE, autopilot::Searching());
        Hold(dir);
        return dir != kNoPath;
    }

    // Holds the arrow keys of the first step of a shortest obstacle-free
    // path from the drone to a position where goal(x, y) holds: kStay when
    // already there, kNoPath when none can be reached.
    int StepTowards(const Uav& uav, const std::function<bool(int, int)>& goal) {
        const int dir = NextTowards(uav, goal);
        Hold(dir);
        return dir;
    }

    static void Hold(int dir) {
        const int dx = dir >= 0 ? autopilot::kDx[dir] : 0;
        const int dy = dir >= 0 ? autopilot::kDy[dir] : 0;
        headless::SetHeldNow(VK_UP, dy < 0);
        headless::SetHeldNow(VK_DOWN, dy > 0);
        headless::SetHeldNow(VK_LEFT, dx < 0);
        headless::SetHeldNow(VK_RIGHT, dx > 0);
    }

    void ReleaseAll() {
        Hold(kStay);
        headless::SetHeldNow(VK_SPACE, false);
    }
};

}  // namespace play_test
