#pragma once

// Plays levels from the start button until control goes back to the menus:
// InitGame, then frames until victory (next level or leave), Escape or a
// destroyed drone. Works on the globals of world/game_state.h.
void RunGameLoop();

// The two halves of one frame, as RunGameLoop runs them around the flush;
// shared with the benchmarks and tests that must draw or update exactly as
// play does.
// Shake, scene, heads-up display, then both drones (no flush).
void DrawGameFrame();
// Input, wave detection, collisions, marking, hand-over and rescue.
void UpdateGameFrame();
