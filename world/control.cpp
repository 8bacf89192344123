// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Per-frame control: the game loop calls UpdateShake first in a frame, and
// UpdateGameFrame (KeyControl, then after the wave's detection CheckUavCrash
// for search and cargo) after presenting it.

#include "platform/input.h"
#include "platform/system.h"
#include "world/game_state.h"

namespace {

constexpr int kKnockBack = 16;
constexpr int kFlashFrames = 10;
constexpr int kShakeFrames = 8;

bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

void KeyControl() {
    // Every pending event is taken, whatever its kind; only Escape presses
    // count, so mouse events during play are lost.
    ExMessage m;
    while (peekmessage(&m, 0xFF, true)) {
        if (m.message == WM_KEYDOWN && m.vkcode == VK_ESCAPE) game.result = 2;
    }
    if (game.cargoMode == 0) {
        UavMove(game.search);
        LaunchWave();
    } else {
        UavMove(game.cargo);
    }
}

void UavMove(Uav& uav) {
    if (Held(VK_UP)) uav.y -= kUavStep;
    if (Held(VK_DOWN)) uav.y += kUavStep;
    if (Held(VK_LEFT)) uav.x -= kUavStep;
    if (Held(VK_RIGHT)) uav.x += kUavStep;
    if (uav.x < kUavMinX) uav.x = kUavMinX;
    if (uav.x > kUavMaxX) uav.x = kUavMaxX;
    if (uav.y < kUavMinY) uav.y = kUavMinY;
    if (uav.y > kUavMaxY) uav.y = kUavMaxY;
}

// The knock-back always points to the top-left, whatever the approach, and is
// not clamped: obstacles lie far enough from the left and top edges that a
// drone touching one lands inside the field.
void CheckUavCrash(Uav& uav) {
    const int count = levelList[curLevel].obstacleCount;
    for (int i = 0; i < count; ++i) {
        if (!UavHitObstacle(uav.x, uav.y, game.obstacles[i])) continue;
        uav.x -= kKnockBack;
        uav.y -= kKnockBack;
        uav.hp -= levelList[curLevel].crashDamage;
        game.hitFlash = kFlashFrames;
        shakeFrame = kShakeFrames;
        if (uav.hp < 0) uav.hp = 0;
        if (uav.hp <= 0) game.result = 1;
        return;
    }
}

void UpdateShake() {
    if (shakeFrame > 0) {
        shakeX = GameRandom() % 8 - 4;
        shakeY = GameRandom() % 8 - 4;
        shakeFrame -= 1;
    } else {
        shakeX = 0;
        shakeY = 0;
    }
}

bool PlayMovesByItself(uint32_t now) {
    return game.waveActive == 1 || shakeFrame > 0 || shakeX != 0 || shakeY != 0 || game.hitFlash > 0 ||
           WaveCooldownLeft(now) > 0;
}

void UpdateGameFrame() {
    KeyControl();
    DetectVictim();
    CheckUavCrash(game.search);
    CheckUavCrash(game.cargo);
    PlayerTouchVictim();
    CheckAllMarkedBlue();
    CargoTouchVictim();
}
