// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Level generation: InitGame rebuilds `game` for levelList[curLevel] at every
// level start (from the game loop, and again after a won level). All
// randomness is GameRandom() (world/random.h); the order of the draws is
// fixed so that a seed always yields the same level.
#include <cstdint>

#include "world/game_state.h"

namespace {

constexpr int kObstacleSpacing = 65;
constexpr int kObstacleTries = 600;
constexpr int kVictimTries = 800;
constexpr int kObstacleClearance = 25;
constexpr int kVictimSpacing = 30;

// The ranges InitGame draws obstacles from: centre x in kObstacleMinX plus
// 0..kObstacleSpanX - 1, centre y likewise, size kObstacleMinSize plus
// 0..kObstacleSizeSpan - 1.
constexpr int kObstacleMinX = 80, kObstacleSpanX = 640;
constexpr int kObstacleMinY = 80, kObstacleSpanY = 440;
constexpr int kObstacleMinSize = 40, kObstacleSizeSpan = 20;

// The farthest, on either axis, a drone's centre can lie from an obstacle's
// centre while UavHitObstacle still reports a touch (half the largest size
// plus the drone's radius, inclusive for circles and diamonds).
constexpr int kObstacleReach = (kObstacleMinSize + kObstacleSizeSpan - 1) / 2 + kUavRadius;

// The field's border strip: a drone centred left of kOpenLeft, right of
// kOpenRight, above kOpenTop or below kOpenBottom touches no obstacle,
// whatever the draws, and can fly round the whole field inside the strip.
constexpr int kOpenLeft = kObstacleMinX - kObstacleReach;
constexpr int kOpenRight = kObstacleMinX + kObstacleSpanX - 1 + kObstacleReach;
constexpr int kOpenTop = kObstacleMinY - kObstacleReach;
constexpr int kOpenBottom = kObstacleMinY + kObstacleSpanY - 1 + kObstacleReach;

// One step from a position outside the strip stays inside UavMove's clamp box,
// so the flight below never meets the clamp and stays on its start's lattice.
static_assert(kOpenLeft - kUavStep >= kUavMinX && kOpenRight + kUavStep <= kUavMaxX);
static_assert(kOpenTop - kUavStep >= kUavMinY && kOpenBottom + kUavStep <= kUavMaxY);

// The lattice of drone positions outside the strip that one start can reach.
constexpr int kInnerCols = (kOpenRight - kOpenLeft) / kUavStep + 1;
constexpr int kInnerRows = (kOpenBottom - kOpenTop) / kUavStep + 1;

bool InOpenStrip(int x, int y) {
    return x < kOpenLeft || x > kOpenRight || y < kOpenTop || y > kOpenBottom;
}

bool UavHitsAnObstacle(int x, int y, int count) {
    for (int i = 0; i < count; ++i) {
        if (UavHitObstacle(x, y, game.obstacles[i])) return true;
    }
    return false;
}

// Where a lattice coordinate starts inside [low, ...]: the first value at or
// above low that differs from `start` by a multiple of kUavStep.
int FirstOnLattice(int start, int low) {
    const int r = (start - low) % kUavStep;
    return low + (r < 0 ? r + kUavStep : r);
}

}  // namespace

bool IsSpaceEnough(int x, int y, int n) {
    for (int j = 0; j < n; ++j) {
        const Obstacle& o = game.obstacles[j];
        if (Abs64(int64_t{x} - o.x) < kObstacleSpacing && Abs64(int64_t{y} - o.y) < kObstacleSpacing)
            return false;
    }
    return true;
}

bool IsNearObstacle(int x, int y) {
    const int count = levelList[curLevel].obstacleCount;
    for (int i = 0; i < count; ++i) {
        const Obstacle& o = game.obstacles[i];
        const int64_t e = o.size / 2 + kObstacleClearance;
        const int64_t dx = Abs64(int64_t{x} - o.x);
        const int64_t dy = Abs64(int64_t{y} - o.y);
        bool near = false;
        switch (o.type) {
            case 0: near = dx < e && dy < e; break;
            case 1: near = dx < e && dy < e && dx * dx + dy * dy < e * e; break;
            case 2: near = dx + dy < e; break;
            default: break;
        }
        if (near) return true;
    }
    return false;
}

// Reads every slot below the level's casualty count except `index`, including
// slots not yet placed for this level: those still hold an earlier level's
// casualty and, while it is active, it is avoided like a placed one.
bool PtInOtherVictim(int x, int y, int index) {
    const int count = levelList[curLevel].victimCount;
    for (int j = 0; j < count; ++j) {
        if (j == index) continue;
        const Victim& v = game.victims[j];
        if (v.active != 1) continue;
        if (Abs64(int64_t{x} - v.x) < kVictimSpacing && Abs64(int64_t{y} - v.y) < kVictimSpacing)
            return true;
    }
    return false;
}

// A flood fill over the positions the drone's steps reach from (x, y), left
// first since starts lie near the left edge; each position is tested once.
bool CanFlyToOpenStrip(int x, int y) {
    const int count = levelList[curLevel].obstacleCount;
    if (InOpenStrip(x, y)) return true;
    const int x0 = FirstOnLattice(x, kOpenLeft), y0 = FirstOnLattice(y, kOpenTop);
    bool seen[kInnerRows][kInnerCols] = {};
    struct Cell {
        int16_t col, row;
    };
    Cell stack[kInnerRows * kInnerCols];
    int depth = 0;
    const int startCol = (x - x0) / kUavStep, startRow = (y - y0) / kUavStep;
    stack[depth++] = Cell{static_cast<int16_t>(startCol), static_cast<int16_t>(startRow)};
    seen[startRow][startCol] = true;
    while (depth > 0) {
        const Cell c = stack[--depth];
        for (int dx = 1; dx >= -1; --dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;
                const int col = c.col + dx, row = c.row + dy;
                const int nx = x0 + col * kUavStep, ny = y0 + row * kUavStep;
                if (InOpenStrip(nx, ny)) return true;
                if (seen[row][col]) continue;
                seen[row][col] = true;
                if (UavHitsAnObstacle(nx, ny, count)) continue;
                stack[depth++] = Cell{static_cast<int16_t>(col), static_cast<int16_t>(row)};
            }
        }
    }
    return false;
}

// After the last try the casualty stays at its last candidate, wherever that is.
void SpawnVictim(Victim& victim, int index) {
    for (int attempt = 0; attempt < kVictimTries; ++attempt) {
        const int x = 30 + GameRandom() % 740;
        const int y = 30 + GameRandom() % 540;
        victim.x = x;
        victim.y = y;
        victim.active = 1;
        victim.revealed = 0;
        victim.status = 1;
        if (!IsNearObstacle(x, y) && !PtInOtherVictim(x, y, index)) return;
    }
}

void PlaceSearchDrone() {
    const int count = levelList[curLevel].obstacleCount;
    // Unbounded: obstacle centres lie at x >= 80 with h <= 29, so every
    // candidate with x <= 44 is clear and in the border strip.
    for (;;) {
        const int x = 40 + GameRandom() % 160;
        const int y = 50 + GameRandom() % 500;
        if (!UavHitsAnObstacle(x, y, count) && CanFlyToOpenStrip(x, y)) {
            game.search.x = x;
            game.search.y = y;
            return;
        }
    }
}

void InitGame() {
    const LevelInfo& row = levelList[curLevel];

    for (int i = 0; i < row.obstacleCount; ++i) {
        int size = 0, type = 0, x = 0, y = 0;
        for (int attempt = 0; attempt < kObstacleTries; ++attempt) {
            size = kObstacleMinSize + GameRandom() % kObstacleSizeSpan;
            type = GameRandom() % 3;
            x = kObstacleMinX + GameRandom() % kObstacleSpanX;
            y = kObstacleMinY + GameRandom() % kObstacleSpanY;
            if (IsSpaceEnough(x, y, i)) break;
        }
        Obstacle& o = game.obstacles[i];
        o.x = x;
        o.y = y;
        o.size = size;
        o.type = type;
    }

    PlaceSearchDrone();

    // waveX/waveY keep their values: they are read only while a wave runs.
    game.search.hp = 100;
    game.cargo = Uav{0, 300, 100};
    game.result = game.rescued = game.cargoMode = game.hitFlash = 0;
    game.waveActive = game.waveRadius = 0;
    game.lastWaveTick = 0;
    shakeFrame = shakeX = shakeY = 0;

    for (int i = 0; i < row.victimCount; ++i) SpawnVictim(game.victims[i], i);
}
