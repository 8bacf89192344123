// SPDX-FileCopyrightText: 2026 Qelvaro developers
// SPDX-License-Identifier: MIT
// The command line: no argument starts the game; --help and --version alone
// print to standard output and end with 0; anything else starts the game
// after one line on standard error naming what it ignores.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/version.h"

namespace {

struct Case {
    const char* name;
    std::vector<const char*> args;  // after argv[0]
    bool runGame;
    int exitCode;
    const char* outStarts;  // "" when nothing goes to standard output
    const char* err;        // all of standard error, "" for nothing
};

const char kUsageLine[] = "Usage: qelvaro [--help | --version]\n";
const std::string kVersionLine = std::string("qelvaro ") + QELVARO_VERSION + "\n";

const Case kCases[] = {
    {"NoArgument", {}, true, 0, "", ""},
    {"Help", {"--help"}, false, 0, kUsageLine, ""},
    {"Version", {"--version"}, false, 0, kVersionLine.c_str(), ""},
    {"ShortHelp", {"-h"}, true, 0, "", "qelvaro: ignoring argument \"-h\"\n"},
    {"Unknown", {"--level=2"}, true, 0, "", "qelvaro: ignoring argument \"--level=2\"\n"},
    {"Empty", {""}, true, 0, "", "qelvaro: ignoring argument \"\"\n"},
    {"HelpThenMore", {"--help", "x"}, true, 0, "", "qelvaro: ignoring arguments \"--help\" \"x\"\n"},
    {"VersionTwice", {"--version", "--version"}, true, 0, "",
     "qelvaro: ignoring arguments \"--version\" \"--version\"\n"},
    {"MoreThenHelp", {"x", "--help"}, true, 0, "", "qelvaro: ignoring arguments \"x\" \"--help\"\n"},
    {"CaseMatters", {"--VERSION"}, true, 0, "", "qelvaro: ignoring argument \"--VERSION\"\n"},
    // A file path with a space and Chinese is shown as it is; a line break,
    // an escape sequence or a quote cannot break the one line.
    {"PathWithSpace", {"/home/me/我的 文件.txt"}, true, 0, "",
     "qelvaro: ignoring argument \"/home/me/我的 文件.txt\"\n"},
    {"ControlBytes", {"a\nb\x1b[2J\"c\\"}, true, 0, "",
     "qelvaro: ignoring argument \"a\\x0Ab\\x1B[2J\\x22c\\x5C\"\n"},
};

class CommandLine : public testing::TestWithParam<Case> {};

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

TEST_P(CommandLine, Answer) {
    const Case& c = GetParam();
    std::vector<const char*> argv = {"/usr/games/qelvaro"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back(nullptr);
    CommandLineAnswer a = ReadCommandLine(static_cast<int>(argv.size()) - 1, argv.data());

    EXPECT_EQ(a.runGame, c.runGame);
    EXPECT_EQ(a.err, c.err);
    EXPECT_TRUE(StartsWith(a.out, c.outStarts)) << a.out;
    EXPECT_EQ(a.out.empty(), *c.outStarts == '\0') << a.out;
    if (!c.runGame) {
        EXPECT_EQ(a.exitCode, c.exitCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(CommandLineText, VersionIsThreeNumbersAndHelpListsEveryControl) {
    EXPECT_TRUE(std::regex_match(QELVARO_VERSION, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    const char* argv[] = {"qelvaro", "--help", nullptr};
    std::string help = ReadCommandLine(2, argv).out;
    for (const char* control : {"left click", "arrow keys", "Space", "Escape", "right click", "F11"}) {
        EXPECT_NE(help.find(control), std::string::npos) << control;
    }
    EXPECT_EQ(help.back(), '\n');
}

// --version: the version line, then the licences in one more line: the
// game's and those of the fonts its glyphs come from.
TEST(CommandLineText, VersionNamesTheLicencesInOneLine) {
    const char* argv[] = {"qelvaro", "--version", nullptr};
    std::string out = ReadCommandLine(2, argv).out;
    ASSERT_TRUE(StartsWith(out, kVersionLine)) << out;
    std::string licence = out.substr(kVersionLine.size());
    ASSERT_FALSE(licence.empty());
    EXPECT_EQ(licence.find('\n'), licence.size() - 1) << licence;
    for (const char* want : {"MIT licence", "Qelvaro developers", "Liberation Sans (OFL-1.1)",
                             "Droid Sans Fallback (Apache-2.0)"}) {
        EXPECT_NE(licence.find(want), std::string::npos) << want;
    }
}

}  // namespace
