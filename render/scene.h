// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The playfield of one game frame. The game loop calls these in a fixed
// order (field, obstacles, casualties, wave, guide lines, then the display,
// then the two drones), so later items cover earlier ones. Every coordinate
// is shifted by the shake offset (shakeX, shakeY).
#pragma once

#include "platform/graphics.h"
#include "render/palette.h"
#include "world/game_state.h"

// The green field over the whole surface: the only clearing of a game frame.
// While the screen shakes, the strip it uncovers keeps the previous frame.
void DrawGameBg();
// The level's obstacles in brown, by shape.
void DrawObstacles();
// Revealed, still active casualties as rings of radius 10: red while
// unmarked, blue once marked. Hidden ones are not drawn.
void DrawVictim();
// The expanding wave ring, then grows the wave (GrowWave) for the next frame.
void DrawWave();
// Guide lines from the cargo drone to every marked casualty. Always leaves
// the line colour at the guide blue and the line 2 pixels wide, which the
// cool-down bar's outline and every later outline rely on.
void DrawLinkLine();
// One drone: a body ring of radius 6 with two rotor rings, in `colour`, or
// red when `flash` is set.
void DrawUav(const Uav& uav, COLORREF colour, bool flash);
