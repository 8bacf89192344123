// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Installs the SDL2 window backend; the next initgraph opens a real window.
// Only the game executable and the real-window tests link it.
void UseWindowBackend();

// For the window benchmarks and tests. The hook runs at every present request
// (each FlushBatchDraw, EndBatchDraw and initgraph's black frame), whether or
// not the frame then differs from the last one shown; nullptr removes it.
void SetWindowPresentHook(void (*hook)());
// Frames that reached the window since start: changed frames (even when only
// a band of rows changed) and the last frame shown again after an expose.
uint64_t WindowFramesShown();
