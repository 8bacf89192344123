// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The fuzz target's input format, shared with the corpus maker: four bytes
// of seed for the game's random sequence, then 8-byte records
//   [frames to wait] [op] [p0 .. p5]
// op % 8: 0 push mouse (kind index p0, x = int16 p1p2, y = int16 p3p4);
// 1 push key (p0 odd: key down, else up; vk p1); 2 held mask p0 (arrows and
// Space, soak::kUp ...); 3 schedule mouse as 0, p5 * 2 ms after the frame;
// 4 press a button (p0 % 10: the eight menu buttons, then a left and a right
// click in the middle); 5 burst of p0 % 100 mouse moves; 6 autopilot for
// p0 * 8 frames; 7 nothing (a longer wait).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/input.h"

namespace fuzzin {

constexpr size_t kRecord = 8;

constexpr uint16_t kMouseKinds[8] = {WM_MOUSEMOVE,  WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_RBUTTONDOWN,
                                     WM_RBUTTONUP,  WM_MBUTTONDOWN, WM_MOUSEWHEEL,  WM_LBUTTONDBLCLK};

inline int KindIndex(int kind) {
    for (int i = 0; i < 8; ++i)
        if (kMouseKinds[i] == kind) return i;
    return 0;
}

inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

inline void PutI16(uint8_t* p, int v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

}  // namespace fuzzin
