// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The game's shadowed text and the conventions shared by every screen.
#pragma once

// White text with a dark copy 4 pixels right and down, both on opaque black
// boxes, at (x, y) plus the current shake offset. Leaves line and text colour
// white and the font at `size` in "Arial".
void DrawTextWithShadow(int x, int y, const char* text, int size);

// A length of the 800 x 600 design in surface pixels, scaled by the smaller
// axis scale (1 in the game's fixed window). Every screen sizes through it.
int Scaled(int base);
