// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The search wave, marking and rescue. LaunchWave runs inside KeyControl
// (search mode only), GrowWave at the end of DrawWave, and the rest in the
// update half of each frame: DetectVictim, then after the collisions
// PlayerTouchVictim, CheckAllMarkedBlue, CargoTouchVictim.
#include <cstdint>

#include "platform/input.h"
#include "platform/system.h"
#include "world/game_state.h"

namespace {

constexpr int kWaveGrowth = 3;
constexpr int kWaveMaxRadius = 200;
constexpr int kReach = 35;

bool InReach(const Uav& uav, const Victim& v) {
    return Abs64(int64_t{uav.x} - v.x) < kReach && Abs64(int64_t{uav.y} - v.y) < kReach;
}

}  // namespace

uint32_t WaveCooldownLeft(uint32_t now) {
    const uint32_t elapsed = now - game.lastWaveTick;
    return elapsed < kWaveCooldownMs ? kWaveCooldownMs - elapsed : 0;
}

void LaunchWave() {
    const uint32_t now = GetTickCount();
    if ((GetAsyncKeyState(VK_SPACE) & 0x8000) == 0) return;
    if (WaveCooldownLeft(now) > 0) return;
    game.lastWaveTick = now;
    game.waveX = game.search.x;
    game.waveY = game.search.y;
    game.waveActive = 1;
    game.waveRadius = 0;
}

void GrowWave() {
    if (game.waveActive != 1) return;
    game.waveRadius += kWaveGrowth;
    if (game.waveRadius > kWaveMaxRadius) {
        game.waveActive = 0;
        game.waveRadius = 0;
    }
}

// The wave is a full disc: everything within the radius is revealed.
void DetectVictim() {
    if (game.waveActive != 1) return;
    const int count = levelList[curLevel].victimCount;
    const int64_t r = game.waveRadius;
    for (int i = 0; i < count; ++i) {
        Victim& v = game.victims[i];
        if (v.active != 1) continue;
        const int64_t dx = Abs64(int64_t{game.waveX} - v.x);
        const int64_t dy = Abs64(int64_t{game.waveY} - v.y);
        // The box check first keeps the squares below 2^63 for any positions.
        if (dx > r || dy > r) continue;
        if (dx * dx + dy * dy <= r * r) v.revealed = 1;
    }
}

void PlayerTouchVictim() {
    const int count = levelList[curLevel].victimCount;
    for (int i = 0; i < count; ++i) {
        Victim& v = game.victims[i];
        if (v.active == 1 && v.revealed == 1 && v.status == 1 && InReach(game.search, v))
            v.status = 2;
    }
}

void CheckAllMarkedBlue() {
    if (game.cargoMode == 1) return;
    const int count = levelList[curLevel].victimCount;
    for (int i = 0; i < count; ++i) {
        const Victim& v = game.victims[i];
        if (v.active == 1 && v.status != 2) return;
    }
    game.cargoMode = 1;
}

// Runs in both modes, so the parked cargo drone rescues a marked casualty
// within reach of its parking point before it takes control.
void CargoTouchVictim() {
    const int count = levelList[curLevel].victimCount;
    for (int i = 0; i < count; ++i) {
        Victim& v = game.victims[i];
        if (v.active == 1 && v.status == 2 && InReach(game.cargo, v)) {
            v.active = 0;
            game.rescued += 1;
        }
    }
}
