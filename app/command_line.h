// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What the command line asks of the program. main calls AnswerCommandLine
// before anything else. --help and --version alone print and end the
// program; anything else starts the game, with a line on stderr naming the
// arguments it ignores.
struct CommandLineAnswer {
    bool runGame;     // true: start the game once out and err are printed
    int exitCode;     // when runGame is false: 0 (--help, --version)
    std::string out;  // text for standard output
    std::string err;  // text for standard error
};

// The answer to argv (argv[0] is the program's name and is not read).
CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]);

// Prints ReadCommandLine's texts; true when the program must end now with
// exitCode instead of starting the game.
bool AnswerCommandLine(int argc, const char* const argv[], int& exitCode);
