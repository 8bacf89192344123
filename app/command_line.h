#pragma once

#include <string>

// What the command line asks of the program. main calls AnswerCommandLine
// before anything else; no argument means the game, as it always was.
struct CommandLineAnswer {
    bool runGame;     // true: no argument, start the game; the rest is unused
    int exitCode;     // 0 for --help and --version, 2 for anything else
    std::string out;  // text for standard output
    std::string err;  // text for standard error
};

// The answer to argv (argv[0] is the program's name and is not read).
CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]);

// Prints ReadCommandLine's texts; true when the program must end now with
// exitCode instead of starting the game.
bool AnswerCommandLine(int argc, const char* const argv[], int& exitCode);
