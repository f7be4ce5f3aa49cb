// The command line: --help and --version answer and end the process, any
// other argument is refused with exit code 2 and named safely on one line,
// and with no arguments the program runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "abacus/command_line.h"
#include "abacus/formmain.h"

using MyGame::AnswerCommandLine;
using MyGame::CommandLineAnswer;

namespace {

CommandLineAnswer Answer(std::vector<const char*> args) {
    args.insert(args.begin(), "kelvo");
    args.push_back(nullptr);
    return AnswerCommandLine(static_cast<int>(args.size()) - 1, args.data());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(CommandLine, NoArgumentsRunsTheProgram) {
    const CommandLineAnswer a = Answer({});
    EXPECT_TRUE(a.run);
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.error, "");
}

// The usage says what the program is, what it accepts, where the settings
// live and what it reads from the environment, in lines a terminal of 80
// columns shows whole.
TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
    const CommandLineAnswer a = Answer({"--help"});
    EXPECT_FALSE(a.run);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.out.rfind("Usage: kelvo [--help | --version]\n", 0), 0u) << a.out;
    for (const char* part :
         {"abacus", "no arguments besides", "--version", "$XDG_CONFIG_HOME/kelvo/registry.sqlite3",
          "~/.config/kelvo/registry.sqlite3", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "LANG",
          "DESKTOP_STARTUP_ID", "kelvo(1)"})
        EXPECT_NE(a.out.find(part), std::string::npos) << "the usage does not mention " << part;
    for (const std::string& line : Lines(a.out))
        EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(a.out.back(), '\n');
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
    const CommandLineAnswer a = Answer({"--version"});
    EXPECT_FALSE(a.run);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, std::string("kelvo ") + MyGame::ProductVersion + "\n");
    EXPECT_EQ(a.error, "");
}

// The first argument decides, as in programs that read their options in
// order: an answer before a stray argument is still given, a stray argument
// before an answer is refused.
TEST(CommandLine, TheFirstArgumentDecides) {
    EXPECT_EQ(Answer({"--version", "--bogus"}).out, Answer({"--version"}).out);
    EXPECT_EQ(Answer({"--help", "extra"}).out, Answer({"--help"}).out);
    EXPECT_EQ(Answer({"--bogus", "--help"}).exitCode, 2);
}

// Anything else, including near misses, is named on one line, followed by
// the hint, on standard error; bytes a terminal would act on are shown
// escaped, so the message stays two lines and changes nothing on the screen.
TEST(CommandLine, OtherArgumentsAreRefusedAndNamed) {
    struct Case {
        const char* argument;
        const char* shown;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"-h", "-h"},
        {"--Help", "--Help"},
        {"--help=all", "--help=all"},
        {"--versio", "--versio"},
        {"help", "help"},
        {"-", "-"},
        {"--", "--"},
        {"", ""},
        {"a b", "a b"},
        {"line\nbreak", "line\\x0abreak"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
    };
    for (const Case& c : cases) {
        const CommandLineAnswer a = Answer({c.argument});
        EXPECT_FALSE(a.run) << c.shown;
        EXPECT_EQ(a.exitCode, 2) << c.shown;
        EXPECT_EQ(a.out, "") << c.shown;
        EXPECT_EQ(a.error, std::string("kelvo: unrecognized argument '") + c.shown +
                               "'\nTry 'kelvo --help' for more information.\n");
    }
}

}  // namespace
