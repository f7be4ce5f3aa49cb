// The program's command line, answered as Linux programs answer theirs:
// "--help" and "--version" print and end the process, and any other
// argument is refused, before anything else starts: no display is opened
// and no setting is read. With no arguments the program runs.
#pragma once

#include <string>

namespace MyGame {

struct CommandLineAnswer {
    bool run = true;    // no arguments: start the program
    int exitCode = 0;   // otherwise: end the process with this code,
    std::string out;    // after printing this on standard output
    std::string error;  // and this on standard error
};

// Reads the arguments after the program name (argv[1] .. argv[argc - 1]) in
// order; the first one decides: "--help" prints the usage (exit code 0),
// "--version" prints "kelvo <version>" (0), anything else names the argument
// and points to --help on standard error (2).
CommandLineAnswer AnswerCommandLine(int argc, const char* const argv[]);

}  // namespace MyGame
