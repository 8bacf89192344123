// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <cstdio>
#include <cstring>

#include "app/version.h"

namespace {

// The controls are those of README.md's table and of the manual page.
const char kUsage[] =
    "Usage: qelvaro [--help | --version]\n"
    "\n"
    "A top-down drone search and rescue arcade game drawn at 800x600.\n"
    "Without an argument it starts the game; it reads and writes no files.\n"
    "Any other argument, or more than one, is ignored (one line on stderr\n"
    "says so) and the game starts.\n"
    "\n"
    "Controls:\n"
    "  menus           left click: press a button\n"
    "  play            arrow keys (held): move the drone under control\n"
    "                  Space (held): launch a search wave\n"
    "                  Escape: leave the level, back to the main menu\n"
    "  victory screen  left / right click: next level / level selection\n"
    "  guide screen    left click: back to the main menu\n"
    "  anywhere        F11 or Alt+Enter: full screen and back\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and the licence and exit\n";

// The second line of --version: the game's licence and those of the glyph
// data it draws its text with (docs/copyright has the notices in full).
#define QELVARO_LICENCE_LINE                                                             \
    "Copyright 2026 Qelvaro developers; MIT licence. Glyphs: Liberation Sans (OFL-1.1), " \
    "Droid Sans Fallback (Apache-2.0).\n"

// An argument as the ignore line shows it: quoted, with bytes that would
// break the line or the terminal (controls, DEL) as \xNN, so the notice
// stays one line whatever a launcher passed.
void AppendQuoted(std::string& out, const char* arg) {
    out += '"';
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(arg); *p; ++p) {
        if (*p < 0x20 || *p == 0x7f || *p == '"' || *p == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", *p);
            out += escaped;
        } else {
            out += static_cast<char>(*p);
        }
    }
    out += '"';
}

}  // namespace

CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]) {
    if (argc <= 1) return {true, 0, "", ""};
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return {false, 0, kUsage, ""};
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return {false, 0, "qelvaro " QELVARO_VERSION "\n" QELVARO_LICENCE_LINE, ""};
    }
    // A game takes no arguments: whatever a launcher, file manager or script
    // passed along is named on stderr and the game starts all the same.
    std::string err = argc == 2 ? "qelvaro: ignoring argument" : "qelvaro: ignoring arguments";
    for (int i = 1; i < argc; ++i) {
        err += ' ';
        AppendQuoted(err, argv[i]);
    }
    err += '\n';
    return {true, 0, "", err};
}

bool AnswerCommandLine(int argc, const char* const argv[], int& exitCode) {
    CommandLineAnswer a = ReadCommandLine(argc, argv);
    std::fputs(a.out.c_str(), stdout);
    std::fputs(a.err.c_str(), stderr);
    if (a.runGame) return false;
    exitCode = a.exitCode;
    return true;
}
