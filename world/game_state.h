// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The game in progress: records, the level table, the globals every part of
// the game reads, and the rules that change them. Plain data and free
// functions; InitGame rewrites `game` at every level start.
#pragma once

#include <cstdint>

#include "world/random.h"

struct Uav {
    int32_t x;
    int32_t y;
    int32_t hp;
};

struct Victim {
    int32_t x, y;
    int32_t active;    // 1 until the cargo drone rescues it
    int32_t revealed;  // 1 once a search wave reached it
    int32_t status;    // 1 unmarked, 2 marked by the search drone
};

struct Obstacle {
    int32_t x, y;
    int32_t size;  // 40..59
    int32_t type;  // 0 square, 1 circle, 2 diamond
};

struct LevelInfo {
    int32_t obstacleCount;
    int32_t victimCount;
    int32_t crashDamage;
};

struct GameState {
    Uav search;
    Uav cargo;
    Obstacle obstacles[100];
    Victim victims[8];
    int32_t waveX, waveY;
    int32_t waveRadius;
    int32_t waveActive;
    int32_t result;  // 0 playing, 1 a drone destroyed, 2 Escape
    uint32_t lastWaveTick;
    int32_t cargoMode;
    int32_t rescued;
    int32_t hitFlash;
};

extern GameState game;
extern const LevelInfo levelList[4];
extern int32_t curLevel;
extern int32_t shakeX, shakeY, shakeFrame;

constexpr int kUavRadius = 6;

// UavMove's step per frame on each axis (both at once for a diagonal) and the
// box it clamps a drone's centre to; the generation's start search flies the
// same steps.
constexpr int kUavStep = 8;
constexpr int kUavMinX = 6, kUavMaxX = 794;
constexpr int kUavMinY = 6, kUavMaxY = 599;  // the drone may sink half out at the bottom

// The search wave's cool-down: LaunchWave allows a launch once it has run
// out, and the display's bar (DrawCDBar) shrinks over it.
constexpr uint32_t kWaveCooldownMs = 600;

float GetScaleMin(float a, float b);

// |v|, for the distances the rules take in 64 bits so that no position,
// however far outside the field, overflows.
inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Disc of radius kUavRadius at (px, py) against one obstacle.
bool UavHitObstacle(int px, int py, const Obstacle& o);

// Level generation.
void InitGame();
bool IsSpaceEnough(int x, int y, int n);
bool IsNearObstacle(int x, int y);
bool PtInOtherVictim(int x, int y, int index);
void SpawnVictim(Victim& victim, int index);
// True when a drone at (x, y), clear of the level's obstacles, can fly as
// UavMove moves it (a step on one or both axes per frame, the touch tested
// where each step ends) to the field's border strip that no obstacle can
// reach, without touching one.
bool CanFlyToOpenStrip(int x, int y);
// InitGame's search-drone start, drawn once the obstacles are placed: the
// first candidate clear of every obstacle from which the drone can fly out
// (CanFlyToOpenStrip), so that no start lies in a pocket closed by
// overlapping obstacles. Sets game.search's position only.
void PlaceSearchDrone();

// Control, collisions, shake.
void KeyControl();
void UavMove(Uav& uav);
void CheckUavCrash(Uav& uav);
void UpdateShake();
// True while play's picture changes with no input at tick `now`: a wave
// growing, the screen shaking (or still offset by its last shake), the
// search drone flashing after a hit, the cool-down bar filling. Otherwise
// every drone stands still and a frame repeats the last until a key or
// event comes; the game loop then lets the platform rest (KeepAwake).
bool PlayMovesByItself(uint32_t now);
// The update half of a frame, run by the game loop after presenting it:
// input (KeyControl), wave detection, collisions (search, then cargo),
// marking, hand-over and rescue.
void UpdateGameFrame();

// Wave, marking, rescue.
void LaunchWave();  // the launch step of KeyControl (search mode only)
// Milliseconds of the cool-down left at tick `now` since the last launch, 0
// once a launch is allowed. The difference is unsigned 32-bit, so it holds
// across the tick counter's wrap; lastWaveTick = 0 at level start allows a
// launch at once, unless the counter itself is younger than the cool-down.
uint32_t WaveCooldownLeft(uint32_t now);
void GrowWave();    // the last step of DrawWave
void DetectVictim();
void PlayerTouchVictim();
void CheckAllMarkedBlue();
void CargoTouchVictim();
