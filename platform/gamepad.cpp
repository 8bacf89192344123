// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "platform/gamepad.h"

// Each literal is 1 << i for kPadKeys[i], the order NotePadKeys relies on.
uint32_t PadKeys(const PadState& pad) {
    const uint32_t b = pad.buttons;
    uint32_t bits = 0;
    // D-pad up with the stick pushed down gives 3: opposite arrows don't cancel.
    if ((b & kPadUp) || pad.stickY < -kPadStickDeadZone) bits |= 1;
    if ((b & kPadDown) || pad.stickY > kPadStickDeadZone) bits |= 2;
    if ((b & kPadLeft) || pad.stickX < -kPadStickDeadZone) bits |= 4;
    if ((b & kPadRight) || pad.stickX > kPadStickDeadZone) bits |= 8;
    if (b & kPadSouth) bits |= 16;
    if (b & (kPadEast | kPadBack)) bits |= 32;
    return bits;
}

void NotePadKeys(uint32_t* held, uint32_t now, void (*note)(int vk, bool down)) {
    for (int i = 0; i < kPadKeyCount; ++i) {
        const uint32_t bit = 1u << i;
        // With *held 1 and now 17 only bit 16 differs, so VK_SPACE alone is noted, as down.
        if ((now ^ *held) & bit) note(kPadKeys[i], (now & bit) != 0);
    }
    *held = now;
}

// Matches the signature of NotePadKeys' note, so it can be passed there directly.
void PushPadKey(int vk, bool down) {
    InputNow().Key(KeyFromVk(vk, false, false), down, false, down, false, false);
}
