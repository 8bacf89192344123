// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

// The program: opens the window on whichever backend is installed, runs the
// menu loop and returns 0 when the exit button is pressed. Each program's
// entry installs its backend and calls this (app/main.cpp the SDL window,
// app/windows_main.cpp the Win32 one, app/web_main.cpp the page's canvas);
// tests call it headless.
int GameMain();
