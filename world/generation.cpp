// Level generation: InitGame rebuilds `game` for levelList[curLevel] at every
// level start (from the game loop, and again after a won level). All
// randomness is rand(); the order of the draws is fixed so that a seed always
// yields the same level.
#include <cstdint>
#include <cstdlib>

#include "world/game_state.h"

namespace {

constexpr int kObstacleSpacing = 65;
constexpr int kObstacleTries = 600;
constexpr int kVictimTries = 800;
constexpr int kObstacleClearance = 25;
constexpr int kVictimSpacing = 30;

}  // namespace

bool IsSpaceEnough(int x, int y, int n) {
    for (int j = 0; j < n; ++j) {
        const Obstacle& o = game.obstacles[j];
        if (Abs64(int64_t{x} - o.x) < kObstacleSpacing && Abs64(int64_t{y} - o.y) < kObstacleSpacing)
            return false;
    }
    return true;
}

bool IsNearObstacle(int x, int y) {
    const int count = levelList[curLevel].obstacleCount;
    for (int i = 0; i < count; ++i) {
        const Obstacle& o = game.obstacles[i];
        const int64_t e = o.size / 2 + kObstacleClearance;
        const int64_t dx = Abs64(int64_t{x} - o.x);
        const int64_t dy = Abs64(int64_t{y} - o.y);
        bool near = false;
        switch (o.type) {
            case 0: near = dx < e && dy < e; break;
            case 1: near = dx < e && dy < e && dx * dx + dy * dy < e * e; break;
            case 2: near = dx + dy < e; break;
            default: break;
        }
        if (near) return true;
    }
    return false;
}

// Reads every slot below the level's casualty count except `index`, including
// slots not yet placed for this level: those still hold an earlier level's
// casualty and, while it is active, it is avoided like a placed one.
bool PtInOtherVictim(int x, int y, int index) {
    const int count = levelList[curLevel].victimCount;
    for (int j = 0; j < count; ++j) {
        if (j == index) continue;
        const Victim& v = game.victims[j];
        if (v.active != 1) continue;
        if (Abs64(int64_t{x} - v.x) < kVictimSpacing && Abs64(int64_t{y} - v.y) < kVictimSpacing)
            return true;
    }
    return false;
}

// After the last try the casualty stays at its last candidate, wherever that is.
void SpawnVictim(Victim& victim, int index) {
    for (int attempt = 0; attempt < kVictimTries; ++attempt) {
        const int x = 30 + rand() % 740;
        const int y = 30 + rand() % 540;
        victim.x = x;
        victim.y = y;
        victim.active = 1;
        victim.revealed = 0;
        victim.status = 1;
        if (!IsNearObstacle(x, y) && !PtInOtherVictim(x, y, index)) return;
    }
}

void InitGame() {
    const LevelInfo& row = levelList[curLevel];

    for (int i = 0; i < row.obstacleCount; ++i) {
        int size = 0, type = 0, x = 0, y = 0;
        for (int attempt = 0; attempt < kObstacleTries; ++attempt) {
            size = 40 + rand() % 20;
            type = rand() % 3;
            x = 80 + rand() % 640;
            y = 80 + rand() % 440;
            if (IsSpaceEnough(x, y, i)) break;
        }
        Obstacle& o = game.obstacles[i];
        o.x = x;
        o.y = y;
        o.size = size;
        o.type = type;
    }

    // Unbounded: obstacle centres lie at x >= 80 with h <= 29, so every
    // candidate with x <= 44 is free.
    for (;;) {
        const int x = 40 + rand() % 160;
        const int y = 50 + rand() % 500;
        bool blocked = false;
        for (int i = 0; i < row.obstacleCount && !blocked; ++i)
            blocked = UavHitObstacle(x, y, game.obstacles[i]);
        if (!blocked) {
            game.search.x = x;
            game.search.y = y;
            break;
        }
    }

    // waveX/waveY keep their values: they are read only while a wave runs.
    game.search.hp = 100;
    game.cargo = Uav{0, 300, 100};
    game.result = game.rescued = game.cargoMode = game.hitFlash = 0;
    game.waveActive = game.waveRadius = 0;
    game.lastWaveTick = 0;
    shakeFrame = shakeX = shakeY = 0;

    for (int i = 0; i < row.victimCount; ++i) SpawnVictim(game.victims[i], i);
}
