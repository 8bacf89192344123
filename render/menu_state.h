// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// State of the menu flow shared by the menu loop, the menus and the victory
// screen (whose right click sends the player to level selection).
#pragma once

#include <cstdint>

#include "platform/input.h"

// Last mouse event taken by the menu loop; kind reset to 0 once a press has
// been acted on. All zeros at start.
extern MOUSEMSG curMouse;
// 0 main menu, 1 level selection.
extern int32_t nowMenu;
