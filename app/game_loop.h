#pragma once

// Plays levels from the start button until control goes back to the menus:
// InitGame, then frames until victory (next level or leave), Escape or a
// destroyed drone. Works on the globals of world/game_state.h.
void RunGameLoop();
