// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The kit's colour word. Colours are COLORREF words with red in the low byte
// (0x00BBGGRR); the surface itself stores 0x00RRGGBB, the layout window
// surfaces and X11 use, so presenting is a plain copy.
#pragma once

#include <cstdint>

typedef uint32_t COLORREF;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
