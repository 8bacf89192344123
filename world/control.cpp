// Per-frame control: the game loop calls UpdateShake first in a frame, and
// UpdateGameFrame (KeyControl, then after the wave's detection CheckUavCrash
// for search and cargo) after presenting it.
#include <cstdlib>

#include "platform/input.h"
#include "platform/system.h"
#include "world/game_state.h"

namespace {

constexpr int kStep = 8;
constexpr int kMinX = 6, kMaxX = 794;
constexpr int kMinY = 6, kMaxY = 599;  // the drone may sink half out at the bottom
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
    if (Held(VK_UP)) uav.y -= kStep;
    if (Held(VK_DOWN)) uav.y += kStep;
    if (Held(VK_LEFT)) uav.x -= kStep;
    if (Held(VK_RIGHT)) uav.x += kStep;
    if (uav.x < kMinX) uav.x = kMinX;
    if (uav.x > kMaxX) uav.x = kMaxX;
    if (uav.y < kMinY) uav.y = kMinY;
    if (uav.y > kMaxY) uav.y = kMaxY;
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
        shakeX = rand() % 8 - 4;
        shakeY = rand() % 8 - 4;
        shakeFrame -= 1;
    } else {
        shakeX = 0;
        shakeY = 0;
    }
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
