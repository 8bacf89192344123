// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The two screens that end a level, shown by the game loop.
#pragma once

#include "platform/graphics.h"
#include "render/palette.h"

// Victory screen for the level just cleared (curLevel). Redraws and presents
// itself every 30 ms and takes at most one mouse event per pass. A left click
// on level 1 or 2 advances curLevel and returns true (the caller starts that
// level); on level 3 it returns false with curLevel unchanged. A right click
// sets nowMenu to 1 (level selection) and returns false. Other events are
// ignored.
bool VictoryScreen();

// Crash screen: drawn and presented once, then held for 1500 ms while input
// stays queued.
void DrawCrashScreen();
