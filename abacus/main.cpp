// The process entry: answers the command line, and with no arguments runs
// the program: chooses the desktop backend, builds the one main form, runs
// the message loop until the main window is gone and cleans up.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "abacus/command_line.h"
#include "abacus/formmain.h"
#include "framework/messageloop.h"
#include "platform/host/host.h"

namespace {

// The program itself, which takes no arguments.
int RunProgram() {
    std::string error;
    if (!platform::host::UseHost("sdl", &error)) {
        if (error.empty()) error = "no display";
        std::fprintf(stderr,
                     "kelvo: cannot open a window: %s. Start it from a desktop session, or under a "
                     "virtual display: xvfb-run -a kelvo\n",
                     error.c_str());
        return 1;
    }
    MyGame::FormMain* form = new MyGame::FormMain(GetModuleHandleW(nullptr), MyGame::MainCaption());
    TQUtility::RunMessageLoop(form);
    delete form;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything starts: --help and --version need no display.
    const MyGame::CommandLineAnswer answer = MyGame::AnswerCommandLine(argc, argv);
    if (answer.run) return RunProgram();
    std::fputs(answer.error.c_str(), stderr);
    // Output that could not be written (a closed pipe, a full disk) is a
    // failure, not the answer asked for.
    if (std::fputs(answer.out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kelvo: cannot write to standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return answer.exitCode;
}
