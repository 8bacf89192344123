// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The global records of the game and the one geometric test that level
// generation (search-drone start) and collisions share.
#include "world/game_state.h"

#include <cstdint>

GameState game;

const LevelInfo levelList[4] = {
    {0, 0, 0},
    {30, 3, 20},
    {50, 5, 28},
    {70, 7, 35},
};

int32_t curLevel = 1;

int32_t shakeX = 0;
int32_t shakeY = 0;
int32_t shakeFrame = 0;

float GetScaleMin(float a, float b) { return a < b ? a : b; }

// Squares use strict comparisons, circles and diamonds inclusive ones: a disc
// whose edge lies exactly on a square's side does not touch it, a disc at
// exactly h + 6 from a circle or diamond does. The sums are taken in 64 bits
// so that no input, however far outside the field, overflows; for positions
// in the field the results are those of 32-bit arithmetic.
bool UavHitObstacle(int px, int py, const Obstacle& o) {
    const int64_t h = o.size / 2;
    const int64_t r = kUavRadius;
    const int64_t x = px, y = py, ox = o.x, oy = o.y;
    switch (o.type) {
        case 0:
            return x + r > ox - h && x - r < ox + h && y + r > oy - h && y - r < oy + h;
        case 1: {
            const int64_t dx = Abs64(x - ox), dy = Abs64(y - oy), reach = h + r;
            // The box check first keeps the squares below 2^63.
            if (dx > reach || dy > reach) return false;
            return dx * dx + dy * dy <= reach * reach;
        }
        case 2:
            return Abs64(x - ox) + Abs64(y - oy) <= h + r;
        default:
            return false;
    }
}
