// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The Windows game's entry point (linked with -municode -mwindows): the
// arguments come as UTF-16, and the program has no console of its own.
#include <vector>

#include "app/command_line.h"
#include "app/game_main.h"
#include "platform/win32/win32_backend.h"

extern "C" int wmain(int argc, wchar_t* argv[]) {
    Win32LoadOnlySystemDlls();
    const std::vector<std::string> args = Win32ArgumentsUtf8(argc, argv);
    std::vector<const char*> argp;
    for (const std::string& a : args) argp.push_back(a.c_str());
    argp.push_back(nullptr);
    if (argc > 1) Win32AttachParentConsole();
    int exitCode = 0;
    if (AnswerCommandLine(static_cast<int>(args.size()), argp.data(), exitCode)) return exitCode;
    UseWindowBackend();
    return GameMain();
}
