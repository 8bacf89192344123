// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// The one gamepad table the SDL, browser and XInput backends share: the
// stick's dead zone at its edges, and the key changes told to the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gamepad.h"

namespace {

constexpr uint32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kSpace = 16, kEscape = 32;

TEST(GamepadTable, ButtonsAndStickGiveTheKeys) {
    const struct {
        PadState pad;
        uint32_t keys;
    } kCases[] = {
        {{0, 0, 0}, 0},
        {{kPadUp, 0, 0}, kUp},
        {{kPadDown | kPadRight, 0, 0}, kDown | kRight},
        {{kPadSouth, 0, 0}, kSpace},
        {{kPadEast, 0, 0}, kEscape},
        {{kPadBack, 0, 0}, kEscape},
        {{kPadEast | kPadBack, 0, 0}, kEscape},
        {{0, 16384, 0}, 0},  // exactly half its travel: still in the dead zone
        {{0, 16385, 0}, kRight},
        {{0, -16384, 0}, 0},
        {{0, -16385, 0}, kLeft},
        {{0, 0, -32768}, kUp},  // y downwards
        {{0, 0, 32767}, kDown},
        {{0, -20000, 20000}, kLeft | kDown},
        {{kPadUp, 0, 30000}, kUp | kDown},  // d-pad and stick disagree: both held
    };
    for (const auto& c : kCases)
        EXPECT_EQ(PadKeys(c.pad), c.keys) << c.pad.buttons << " " << c.pad.stickX << "," << c.pad.stickY;
}

std::vector<std::pair<int, bool>> g_noted;
void Note(int vk, bool down) { g_noted.emplace_back(vk, down); }

TEST(GamepadTable, OnlyChangedKeysAreToldInTableOrder) {
    uint32_t held = 0;
    g_noted.clear();
    NotePadKeys(&held, kEscape | kUp, Note);
    EXPECT_EQ(g_noted, (std::vector<std::pair<int, bool>>{{VK_UP, true}, {VK_ESCAPE, true}}));
    EXPECT_EQ(held, kEscape | kUp);
    g_noted.clear();
    NotePadKeys(&held, kUp | kSpace, Note);
    EXPECT_EQ(g_noted, (std::vector<std::pair<int, bool>>{{VK_SPACE, true}, {VK_ESCAPE, false}}));
    g_noted.clear();
    NotePadKeys(&held, kUp | kSpace, Note);
    EXPECT_TRUE(g_noted.empty());
}

}  // namespace
