// Shared by the play tests: a headless 800 x 600 surface ready to draw on,
// pixel helpers, and an autopilot that flies the drone under control through
// a level the way a player would (arrow keys and Space, avoiding obstacles).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"
#include "render/menu_state.h"
#include "render/texts.h"
#include "world/game_state.h"

namespace play_test {

// Opens the headless surface, resets the globals a level and the menus read.
inline void OpenHeadless(uint32_t timeLimitMs = 10 * 60 * 1000) {
    headless::Options opt;
    opt.timeLimitMs = timeLimitMs;
    headless::Use(opt);
    SetRequiredText(kRequiredText);
    initgraph(800, 600);
    BeginBatchDraw();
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

// Flies the drone under control: breadth-first search over the positions one
// 8-pixel step (with the playfield clamp) apart, avoiding every position that
// touches an obstacle, towards the nearest position within reach of a
// casualty still to be marked (search drone) or rescued (cargo drone). Space
// is held throughout the search phase so waves keep revealing ahead.
// Call Steer() from a frame hook: the keys it holds are read by the update
// that follows the presented frame.
class Autopilot {
public:
    // Holds the keys for the coming update; false when no path exists.
    bool Steer() {
        Refresh();
        const bool cargoPhase = game.cargoMode == 1;
        const Uav& uav = cargoPhase ? game.cargo : game.search;
        headless::SetHeldNow(VK_SPACE, !cargoPhase);
        const int status = cargoPhase ? 2 : 1;
        const int dir = StepTowards(uav, [status](int x, int y) { return IsGoal(x, y, status); });
        Hold(dir);
        return dir != kNoPath;
    }

    // Holds the arrow keys of the first step of a shortest obstacle-free
    // path from the drone to a position where goal(x, y) holds: kStay when
    // already there, kNoPath when none can be reached.
    int StepTowards(const Uav& uav, const std::function<bool(int, int)>& goal) {
        Refresh();
        const int dir = NextStep(uav.x, uav.y, goal);
        Hold(dir);
        return dir;
    }

    // True when a drone at (x, y) would touch an obstacle of the level, as
    // of the last Steer or StepTowards.
    bool Blocked(int x, int y) const {
        return blocked_[Clamp(y, 0, 599) * 800 + Clamp(x, 0, 799)] != 0;
    }

    static void Hold(int dir) {
        const int dx = (dir >= 0 && dir < 8) ? kDx[dir] : 0;
        const int dy = (dir >= 0 && dir < 8) ? kDy[dir] : 0;
        headless::SetHeldNow(VK_UP, dy < 0);
        headless::SetHeldNow(VK_DOWN, dy > 0);
        headless::SetHeldNow(VK_LEFT, dx < 0);
        headless::SetHeldNow(VK_RIGHT, dx > 0);
    }

    // Step indices: 0 up, then clockwise; 3 is down-right.
    static constexpr int kDownRight = 3;

    void ReleaseAll() { Hold(kStay); headless::SetHeldNow(VK_SPACE, false); }

    // Which arrow keys a step index holds: Up, Down, Left, Right bits.
    static constexpr int kStay = 8;
    static constexpr int kNoPath = -1;

private:
    static constexpr int kDx[9] = {0, 8, 8, 8, 0, -8, -8, -8, 0};
    static constexpr int kDy[9] = {-8, -8, 0, 8, 8, 8, 0, -8, 0};

    static int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }

    void Refresh() {
        if (cachedLevel_ == curLevel &&
            std::memcmp(cached_, game.obstacles, sizeof cached_) == 0)
            return;
        cachedLevel_ = curLevel;
        std::memcpy(cached_, game.obstacles, sizeof cached_);
        blocked_.assign(800 * 600, 0);
        const int count = levelList[curLevel].obstacleCount;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                for (int i = 0; i < count; ++i)
                    if (UavHitObstacle(x, y, game.obstacles[i])) {
                        blocked_[y * 800 + x] = 1;
                        break;
                    }
    }

    static bool IsGoal(int x, int y, int status) {
        const int count = levelList[curLevel].victimCount;
        for (int i = 0; i < count; ++i) {
            const Victim& v = game.victims[i];
            if (v.active == 1 && v.status == status && std::abs(x - v.x) < 35 && std::abs(y - v.y) < 35)
                return true;
        }
        return false;
    }

    int NextStep(int sx, int sy, const std::function<bool(int, int)>& goal) {
        if (goal(sx, sy)) return kStay;
        std::vector<int> firstStep(800 * 600, -2);
        std::deque<int> queue;
        const int startX = Clamp(sx, 0, 799), startY = Clamp(sy, 0, 599);
        firstStep[startY * 800 + startX] = kStay;
        queue.push_back(startY * 800 + startX);
        bool start = true;
        while (!queue.empty()) {
            const int node = queue.front();
            queue.pop_front();
            const int x = start ? sx : node % 800, y = start ? sy : node / 800;
            start = false;
            for (int d = 0; d < 8; ++d) {
                const int nx = Clamp(x + kDx[d], 6, 794), ny = Clamp(y + kDy[d], 6, 599);
                const int key = ny * 800 + nx;
                if (firstStep[key] != -2 || blocked_[key]) continue;
                firstStep[key] = firstStep[node] == kStay ? d : firstStep[node];
                if (goal(nx, ny)) return firstStep[key];
                queue.push_back(key);
            }
        }
        return kNoPath;
    }

    int cachedLevel_ = -1;
    Obstacle cached_[100] = {};
    std::vector<uint8_t> blocked_;
};

}  // namespace play_test
