// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "render/scene.h"

#include "render/draw.h"

// Draws the playfield from the shared game state, adding the shake offset to positions at drawing
// time so the stored ones stay unshaken. Obstacle and casualty loops take their counts from the
// current level's entry in levelList. Apart from the wave, which also advances here, drawing
// leaves the game state alone.
void DrawGameBg() {
    setfillcolor(kFieldColour);
    solidrectangle(shakeX, shakeY, 800 + shakeX, 600 + shakeY);
}

void DrawObstacles() {
    const int count = levelList[curLevel].obstacleCount;
    for (int i = 0; i < count; ++i) {
        const Obstacle& o = game.obstacles[i];
        const int cx = o.x + shakeX;
        const int cy = o.y + shakeY;
        // Integer half: size 31 gives 15, so the shape reaches 15 pixels each way.
        const int h = o.size / 2;
        setfillcolor(kObstacleColour);
        if (o.type == 0) {
            solidrectangle(cx - h, cy - h, cx + h, cy + h);
        } else if (o.type == 1) {
            solidcircle(cx, cy, h);
        } else if (o.type == 2) {
            // Corners run top, right, bottom, left; another order would cross the edges.
            const POINT pts[4] = {{cx, cy - h}, {cx + h, cy}, {cx, cy + h}, {cx - h, cy}};
            solidpolygon(pts, 4);
        }
    }
}

void DrawVictim() {
    const int count = levelList[curLevel].victimCount;
    for (int i = 0; i < count; ++i) {
        const Victim& v = game.victims[i];
        if (v.active != 1 || v.revealed != 1) continue;
        setcolor(v.status == 1 ? kVictimUnmarkedColour : kVictimMarkedColour);
        circle(v.x + shakeX, v.y + shakeY, Scaled(10));
    }
}

void DrawWave() {
    if (game.waveActive != 1) return;
    setcolor(kWaveColour);
    circle(game.waveX + shakeX, game.waveY + shakeY, game.waveRadius);
    // Growing after drawing shows the current radius first, and ties growth to calls of this
    // function.
    GrowWave();
}

void DrawLinkLine() {
    setlinecolor(kLinkLineColour);
    setlinestyle(0, 2, nullptr, 0);
    const int count = levelList[curLevel].victimCount;
    for (int i = 0; i < count; ++i) {
        const Victim& v = game.victims[i];
        // Unlike DrawVictim, this does not test revealed.
        if (v.active != 1 || v.status != 2) continue;
        line(game.cargo.x + shakeX, game.cargo.y + shakeY, v.x + shakeX, v.y + shakeY);
    }
}

void DrawUav(const Uav& uav, COLORREF colour, bool flash) {
    setcolor(flash ? kFlashColour : colour);
    const int cx = uav.x + shakeX;
    const int cy = uav.y + shakeY;
    // Before scaling, 4 + 2 equals the body radius 6, so the rotor rings touch the body ring from
    // inside.
    const int rotorOffset = Scaled(4);
    const int rotorRadius = Scaled(2);
    circle(cx, cy, Scaled(6));
    circle(cx - rotorOffset, cy, rotorRadius);
    circle(cx + rotorOffset, cy, rotorRadius);
}
