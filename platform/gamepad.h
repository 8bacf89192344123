// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
//
// The gamepad table every backend reads pads with (SDL's game controllers,
// the browser's standard mapping, XInput): which keys a pad holds, pressed
// as the keyboard would press them, so that the game cannot tell them
// apart. A backend fills a PadState from its own system and calls
// NotePadKeys with what all its pads hold.
#pragma once

#include <cstdint>

#include "platform/input.h"

// The buttons the table reads, as bits of PadState::buttons: the d-pad, the
// south button (A, Cross), the east button (B, Circle), Back (Select, View).
enum PadButton : uint32_t {
    kPadUp = 1u << 0,
    kPadDown = 1u << 1,
    kPadLeft = 1u << 2,
    kPadRight = 1u << 3,
    kPadSouth = 1u << 4,
    kPadEast = 1u << 5,
    kPadBack = 1u << 6,
};

// One pad now: its buttons, and its left stick from -32768 to 32767, x to
// the right and y downwards.
struct PadState {
    uint32_t buttons;
    int stickX;
    int stickY;
};

// The stick presses an arrow past half its travel, and not before.
constexpr int kPadStickDeadZone = 16384;

// The keys the table gives, one bit each in this order: the d-pad or the
// stick the arrows, south Space, east or Back Escape.
constexpr int kPadKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_SPACE, VK_ESCAPE};
constexpr int kPadKeyCount = static_cast<int>(sizeof kPadKeys / sizeof kPadKeys[0]);

// The bits of kPadKeys that pad holds.
uint32_t PadKeys(const PadState& pad);

// Tells the game of each key whose bit differs between *held (what it was
// told last) and now (what the pads hold now, the union of PadKeys), by
// note(vk, down), in kPadKeys' order; then *held is now.
void NotePadKeys(uint32_t* held, uint32_t now, void (*note)(int vk, bool down));

// The key message and held key of a pad key, as a keyboard's key would make
// them (with Escape's character), for backends that push messages
// themselves (SDL, Win32), on the game's thread.
void PushPadKey(int vk, bool down);
