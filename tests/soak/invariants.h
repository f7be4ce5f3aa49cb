// What must hold while the soak feeds the program: after every tick of the
// move timer every rod holds ten beads in their colour order and one gap of
// two cells, every counter shows its rod's count and the total shows their
// sum grouped for the locale in force, and the frame around the beads never
// changes; after every input the main window is alive and live windows,
// graphics objects and timers stay at what they were at the start plus what
// the About boxes opened so far keep by design.
#pragma once

#include <cstddef>
#include <string>

#include "abacus/formmain.h"
#include "about/formabout.h"
#include "platform/testing/headless_driver.h"

namespace soak {

class Invariants {
public:
    Invariants(MyGame::FormMain*& form, platform::headless::Driver& d) : form_(form), d_(d) {}

    // Counts what the program owns at the start.
    void TakeBaseline();

    // Each returns what does not hold, or an empty text. `when` names the
    // moment in the message.
    std::string Board(const char* when) const;
    std::string Alive();

    // The About box that is open, or null.
    TQUtility::FormAbout* OpenAbout() const;
    // Every About box made so far: the open one and those waiting for
    // deletion after the loop.
    int AboutsOpened() const;

private:
    MyGame::FormMain*& form_;
    platform::headless::Driver& d_;
    std::size_t windowsBase_ = 0, timersBase_ = 0, graphicsBase_ = 0;
    std::size_t aboutWindows_ = 0, aboutTimers_ = 0, aboutGraphics_ = 0;
};

}  // namespace soak
