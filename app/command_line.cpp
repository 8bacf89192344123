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
    "  --version  print the version and exit\n";

bool IsOption(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0;
}

}  // namespace

CommandLineAnswer ReadCommandLine(int argc, const char* const argv[]) {
    if (argc <= 1) return {true, 0, "", ""};
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return {false, 0, kUsage, ""};
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return {false, 0, "qelvaro " QELVARO_VERSION "\n", ""};
    }
    // Name the first argument that does not belong, then the usage.
    const char* odd = (argc > 2 && IsOption(argv[1])) ? argv[2] : argv[1];
    return {false, 2, "", std::string("qelvaro: unexpected argument \"") + odd + "\"\n" + kUsage};
}

bool AnswerCommandLine(int argc, const char* const argv[], int& exitCode) {
    CommandLineAnswer a = ReadCommandLine(argc, argv);
    if (a.runGame) return false;
    std::fputs(a.out.c_str(), stdout);
    std::fputs(a.err.c_str(), stderr);
    exitCode = a.exitCode;
    return true;
}
