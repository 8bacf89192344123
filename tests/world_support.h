// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Shared by the world tests: an empty level to build a case on.
#pragma once

#include "world/game_state.h"

namespace world_test {

constexpr int kNever = 3;  // an obstacle type that touches nothing

// `game` cleared for `level`, no shake, every obstacle far away and of a type
// that touches nothing.
inline void ResetWorld(int level) {
    game = GameState{};
    curLevel = level;
    shakeX = shakeY = shakeFrame = 0;
    for (Obstacle& o : game.obstacles) o = Obstacle{-1000, -1000, 40, kNever};
}

}  // namespace world_test
