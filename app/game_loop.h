// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

// Plays levels from the start button until control goes back to the menus:
// InitGame, then frames until victory (next level or leave), Escape or a
// destroyed drone. Works on the globals of world/game_state.h.
void RunGameLoop();

// The draw half of one frame, as RunGameLoop runs it before the flush (the
// update half, UpdateGameFrame, is in world/game_state.h); shared with the
// benchmarks and tests that must draw exactly as play does.
// Shake, then KeepAwake while the picture moves by itself
// (PlayMovesByItself), scene, heads-up display, both drones (no flush).
void DrawGameFrame();
