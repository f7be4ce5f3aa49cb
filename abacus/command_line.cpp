// The command line (see command_line.h). The usage text says what the
// program is, that it takes no other arguments, where its settings live and
// what it reads from the environment; the manual page kelvo(1) says the same
// at more length.
#include "abacus/command_line.h"

#include <cstring>

#include "abacus/formmain.h"

namespace MyGame {

namespace {

const char* const kUsage =
    "Usage: kelvo [--help | --version]\n"
    "TQ Kelvo, a desktop abacus: one window with seven rods of ten beads. Press a\n"
    "bead to push it across the gap; a counter beside every rod and the total\n"
    "follow, and the caption written beside each rod is kept between runs.\n"
    "It takes no arguments besides these two:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Settings: the captions are kept in $XDG_CONFIG_HOME/kelvo/registry.sqlite3\n"
    "(by default ~/.config/kelvo/registry.sqlite3).\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY   the desktop to open the window on (one is needed)\n"
    "  XDG_CONFIG_HOME, HOME      where the settings folder is\n"
    "  LC_ALL, LC_MESSAGES, LANG  the language of the exit question's buttons\n"
    "  LC_ALL, LC_NUMERIC, LANG   the digit grouping of the total\n"
    "  DESKTOP_STARTUP_ID         the launch feedback to end once the window shows\n"
    "\n"
    "See kelvo(1) for more.\n";

// The argument as it can be shown on one line of a terminal: bytes that are
// not printable ASCII (control characters, escape sequences, line breaks,
// and any byte of a multi-byte character) as \xNN, a backslash doubled.
std::string Printable(const char* argument) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char* p = argument; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

CommandLineAnswer AnswerCommandLine(int argc, const char* const argv[]) {
    CommandLineAnswer answer;
    if (argc < 2 || !argv || !argv[1]) return answer;
    answer.run = false;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0) {
        answer.out = kUsage;
    } else if (std::strcmp(first, "--version") == 0) {
        answer.out = std::string("kelvo ") + ProductVersion + "\n";
    } else {
        answer.exitCode = 2;
        answer.error = "kelvo: unrecognized argument '" + Printable(first) +
                       "'\n"
                       "Try 'kelvo --help' for more information.\n";
    }
    return answer;
}

}  // namespace MyGame
