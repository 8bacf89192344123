// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

// The program: opens the window on whichever backend is installed, runs the
// menu loop and returns 0 when the exit button is pressed. app/main.cpp
// installs the SDL window backend and calls this; tests call it headless.
int GameMain();
