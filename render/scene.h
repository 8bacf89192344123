// The playfield of one game frame. The game loop calls these in a fixed
// order (field, obstacles, casualties, wave, guide lines, then the display,
// then the two drones), so later items cover earlier ones. Every coordinate
// is shifted by the shake offset (shakeX, shakeY).
#pragma once

#include "platform/graphics.h"
#include "world/game_state.h"

// The green field over the whole surface: the only clearing of a game frame.
// While the screen shakes, the strip it uncovers keeps the previous frame.
void DrawGameBg();
// The level's obstacles in brown, by shape.
void DrawObstacles();
// Revealed, still active casualties as rings of radius 10: red while
// unmarked, blue once marked. Hidden ones are not drawn.
void DrawVictim();
// The expanding wave ring, then grows the wave (GrowWave) for the next frame.
void DrawWave();
// Guide lines from the cargo drone to every marked casualty. Always leaves
// the line colour at the guide blue and the line 2 pixels wide, which the
// cool-down bar's outline and every later outline rely on.
void DrawLinkLine();
// One drone: a body ring of radius 6 with two rotor rings, in `colour`, or
// red when `flash` is set.
void DrawUav(const Uav& uav, COLORREF colour, bool flash);

// Colours the scene, the display and the tests share.
constexpr COLORREF kFieldColour = RGB(34, 139, 34);
constexpr COLORREF kObstacleColour = RGB(102, 68, 34);
constexpr COLORREF kVictimUnmarkedColour = RGB(255, 80, 80);
constexpr COLORREF kVictimMarkedColour = RGB(80, 180, 255);
constexpr COLORREF kWaveColour = RGB(255, 120, 60);
constexpr COLORREF kLinkLineColour = RGB(80, 180, 255);
constexpr COLORREF kSearchUavColour = RGB(255, 200, 40);
constexpr COLORREF kCargoUavColour = RGB(60, 160, 255);
constexpr COLORREF kFlashColour = RGB(255, 0, 0);
