// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// Buttons and the three menu screens: the main menu, level selection and the
// modal guide. The menu loop (app/game_main.cpp) lays the buttons out once,
// draws the current screen every pass and tests presses against the buttons.
#pragma once

#include <cstdint>

#include "render/palette.h"

struct Button {
    int32_t x, y;  // top-left corner
    int32_t w, h;
    char text[20];  // UTF-8 label, NUL-terminated
};

extern Button btnStart, btnLevel, btnHelp, btnExit;  // main menu
extern Button btnL1, btnL2, btnL3, btnBack;          // level selection

void InitMainBtn();
void InitLevelBtn();

// True when curMouse's position lies on the button, all four edges included.
bool MouseInButton(const Button& button);

// Draws one button; its 2-pixel outline takes the line colour in force (white
// after any text or button).
void DrawRoundButton(const Button& button, bool hover);

// One frame of a menu, drawn off-screen; the menu loop presents it.
void DrawMainMenu();
void DrawLevelSelect();

// The guide screen: drawn and presented once, then waits (10 ms passes) until
// a left-button press arrives. Does not touch curMouse.
void DrawHelp();
