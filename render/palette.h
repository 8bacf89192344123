// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Every colour the game draws with, in one place: the drawing code uses these
// names, and tests that check a drawn pixel compare against them.
#pragma once

#include "platform/graphics.h"

// Text: white over a dark copy 4 pixels right and down (DrawTextWithShadow),
// also the colour of button outlines and HP captions.
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kTextShadowColour = RGB(20, 20, 20);

// Menus: the sky behind every menu screen and the button bodies.
constexpr COLORREF kSkyColour = RGB(135, 206, 235);
constexpr COLORREF kButtonBodyColour = RGB(40, 80, 120);
constexpr COLORREF kButtonHoverColour = RGB(255, 180, 60);

// The playfield (render/scene.cpp).
constexpr COLORREF kFieldColour = RGB(34, 139, 34);
constexpr COLORREF kObstacleColour = RGB(102, 68, 34);
constexpr COLORREF kVictimUnmarkedColour = RGB(255, 80, 80);
constexpr COLORREF kVictimMarkedColour = RGB(80, 180, 255);
constexpr COLORREF kWaveColour = RGB(255, 120, 60);
constexpr COLORREF kLinkLineColour = RGB(80, 180, 255);
constexpr COLORREF kSearchUavColour = RGB(255, 200, 40);
constexpr COLORREF kCargoUavColour = RGB(60, 160, 255);
constexpr COLORREF kFlashColour = RGB(255, 0, 0);

// The heads-up display (render/hud.cpp).
constexpr COLORREF kCDTrackColour = RGB(40, 40, 40);
constexpr COLORREF kCDCoolingColour = RGB(255, 150, 50);
constexpr COLORREF kCDReadyColour = RGB(80, 220, 80);
constexpr COLORREF kHPEmptyColour = RGB(60, 60, 60);
constexpr COLORREF kHPHighColour = RGB(0, 220, 0);
constexpr COLORREF kHPMidColour = RGB(255, 180, 0);
constexpr COLORREF kHPLowColour = RGB(220, 0, 0);

// The result screens (render/result.cpp).
constexpr COLORREF kVictoryBgColour = RGB(0, 30, 20);
constexpr COLORREF kVictoryHeadlineColour = RGB(0, 255, 100);
constexpr COLORREF kCrashBgColour = RGB(40, 20, 20);
