// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "app/command_line.h"
#include "app/game_main.h"
#include "platform/sdl/sdl_backend.h"

// A run that only prints returns before a window backend is installed; otherwise the backend
// precedes GameMain.
int main(int argc, char* argv[]) {
    int exitCode = 0;
    if (AnswerCommandLine(argc, argv, exitCode)) return exitCode;
    UseWindowBackend();
    return GameMain();
}
