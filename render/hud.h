// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The heads-up display of a game frame, drawn by the game loop after the
// guide lines and before the drones. Shifted by the shake offset like the
// scene.
#pragma once

#include "platform/graphics.h"
#include "render/palette.h"
#include "world/game_state.h"

// Wave cool-down bar at (10, 10)-(130, 26): green when a wave can be
// launched, otherwise an orange part shrinking from 120 pixels to none over
// the 600 ms cool-down. Its rounded outline takes the line colour in force,
// the guide blue that DrawLinkLine leaves.
void DrawCDBar();
// Durability bar 200 x 20 at x 10, top y, green above 60, amber from 31 to
// 60, red from 30 down, with the caption "<label> 耐久: <hp>/100" on its
// black text box over the bar's top rows.
void DrawHPBar(const Uav& uav, int y, const char* label);
// Coordinates of the drone under control, top-right, in shadowed text of
// size Scaled(20) inside PosInfoBox (before the shake offset).
void DrawPosInfo();

// The box of the readout, its shadow 4 pixels right and down included; the
// browser tests watch its pixels change as the drone moves.
struct HudBox {
    int x, y, w, h;
};
HudBox PosInfoBox();
// The wave's cool-down bar (before the shake offset); its right and bottom
// edges are drawn too. The browser tests read its colour at a level's start.
HudBox CDBarBox();
