// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The three system calls the game paces and steers itself with. They go to the
// backend in force: a window's or the page's real clock, or the headless
// twin's virtual one.
#pragma once

#include <cstdint>

// Milliseconds since system start (not program start), 32 bits, wrapping.
uint32_t GetTickCount();
// Sleeps ms milliseconds; window events keep being handled meanwhile.
void Sleep(uint32_t ms);
// Most significant bit set while the key is held now.
int16_t GetAsyncKeyState(int vk);

// The game's word that the picture it is drawing in this pass moves by
// itself (a growing wave, a shake, a flash, a cool-down bar filling): the
// Sleep that ends the pass sleeps its time instead of resting until input.
// Play calls it from its drawing; the menus never need it.
void KeepAwake();
