// The command line: no argument starts the game; --help and --version print
// to standard output and end with 0; anything else prints the usage to
// standard error and ends with 2.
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
    const char* errStarts;  // "" when nothing goes to standard error
};

const char kUsageLine[] = "Usage: qelvaro [--help | --version]\n";
const std::string kVersionLine = std::string("qelvaro ") + QELVARO_VERSION + "\n";

const Case kCases[] = {
    {"NoArgument", {}, true, 0, "", ""},
    {"Help", {"--help"}, false, 0, kUsageLine, ""},
    {"Version", {"--version"}, false, 0, kVersionLine.c_str(), ""},
    {"ShortHelp", {"-h"}, false, 2, "", "qelvaro: unexpected argument \"-h\"\n"},
    {"Unknown", {"--level=2"}, false, 2, "", "qelvaro: unexpected argument \"--level=2\"\n"},
    {"Empty", {""}, false, 2, "", "qelvaro: unexpected argument \"\"\n"},
    {"HelpThenMore", {"--help", "x"}, false, 2, "", "qelvaro: unexpected argument \"x\"\n"},
    {"VersionTwice", {"--version", "--version"}, false, 2, "",
     "qelvaro: unexpected argument \"--version\"\n"},
    {"MoreThenHelp", {"x", "--help"}, false, 2, "", "qelvaro: unexpected argument \"x\"\n"},
    {"CaseMatters", {"--VERSION"}, false, 2, "", "qelvaro: unexpected argument \"--VERSION\"\n"},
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
    if (c.runGame) return;
    EXPECT_EQ(a.exitCode, c.exitCode);
    EXPECT_TRUE(StartsWith(a.out, c.outStarts)) << a.out;
    EXPECT_TRUE(StartsWith(a.err, c.errStarts)) << a.err;
    EXPECT_EQ(a.out.empty(), *c.outStarts == '\0') << a.out;
    EXPECT_EQ(a.err.empty(), *c.errStarts == '\0') << a.err;
    // A refused argument is followed by the whole usage, the same text
    // --help prints.
    if (c.exitCode == 2) {
        const char* help[] = {"qelvaro", "--help", nullptr};
        EXPECT_EQ(a.err.substr(a.err.find('\n') + 1), ReadCommandLine(2, help).out);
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

}  // namespace
