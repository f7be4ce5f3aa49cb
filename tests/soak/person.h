// The person the soak imitates: pointer moves, clicks, drags and wheel turns
// anywhere in every window of the program (beads, buttons, caption boxes,
// the menu bar, the About box with its links, notice and scroll bar, the
// exit question), keys (Tab, Enter, Escape, arrows, Alt and its menus, F10,
// editing keys) and typed text for whatever has the focus, and time passing.
// The exit question is always answered No. Every choice comes from one
// seeded generator, so a seed replays the same stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "abacus/formmain.h"
#include "platform/testing/headless_driver.h"
#include "tests/soak/invariants.h"

namespace soak {

class Person {
public:
    Person(MyGame::FormMain*& form, platform::headless::Driver& d, const Invariants& invariants,
           std::uint64_t seed)
        : form_(form), d_(d), invariants_(invariants), rng_(seed) {}

    // One input. Inside a modal loop (`inLoop`) the driver only queues, and
    // the person lets time pass by returning false.
    bool Input(bool inLoop);

    // The program waits inside a modal loop for input: the exit question is
    // looked at and answered No; when `windingDown`, a held button is let go
    // and menus are left; otherwise the next input. `where` names the moment
    // in the message when a loop never ends.
    bool OnIdle(bool windingDown, const std::function<std::string()>& where);

    // Between two inputs outside any loop.
    void NextTurn() { idleInARow_ = 0; }

    // Lets go of a held button, so that nothing waits for it.
    void LetGo();

    std::atomic<std::uint64_t> inputs = 0;  // read by the watchdog's message too
    std::uint64_t questions = 0;

private:
    int Rand(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Rand(100) < percent; }

    POINT InRect(const RECT& r);
    POINT InWindow(HWND hwnd);
    POINT InElement(TQUtility::GUIElement* e);
    POINT AnyPoint();
    POINT MenuBarPoint();
    POINT AboutPoint(TQUtility::FormAbout* about);
    POINT Target();
    void Key();
    bool AnswerQuestion(HWND box, bool windingDown);

    MyGame::FormMain*& form_;
    platform::headless::Driver& d_;
    const Invariants& invariants_;
    std::mt19937_64 rng_;
    int idleInARow_ = 0;
    bool held_ = false;
    POINT heldAt_{};
    int heldButton_ = 1;
};

}  // namespace soak
