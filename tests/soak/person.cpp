// The person the soak imitates (see person.h).
#include "tests/soak/person.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/core/rect.h"
#include "platform/wm/wm_internal.h"
#include "tests/soak/windows.h"

using namespace MyGame;
using platform::headless::Driver;

namespace soak {

// --- Where a person points -----------------------------------------------------

POINT Person::InRect(const RECT& r) {
    // Picks x in [left, right) and y in [top, bottom); Rand returns 0 for a size of 0 or 1, so a
    // zero-width or inverted rectangle yields its left or top edge (left 10, right 30 gives x from
    // 10 to 29).
    return {r.left + Rand(r.right - r.left), r.top + Rand(r.bottom - r.top)};
}

POINT Person::InWindow(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return InRect(r);
}

POINT Person::InElement(TQUtility::GUIElement* e) {
    // A missing element or one whose window is gone falls back to any point, so a destroyed
    // element never steers the pointer.
    if (e == nullptr || e->hwnd == nullptr || !IsWindow(e->hwnd)) return AnyPoint();
    return InWindow(e->hwnd);
}

POINT Person::AnyPoint() {
    std::vector<HWND> tops;
    for (HWND w : platform::wm::TopLevelWindows())
        if (IsWindowVisible(w)) tops.push_back(w);
    // One time in ten, or when nothing is visible, the point lands anywhere in a 1280 by 1024 area
    // (x 0 to 1279), off every window.
    if (tops.empty() || Chance(10)) return {Rand(1280), Rand(1024)};  // the desktop around them
    // Otherwise a visible top-level window is chosen with equal weight.
    return InWindow(tops[static_cast<std::size_t>(Rand(static_cast<int>(tops.size())))]);
}

POINT Person::MenuBarPoint() {
    RECT w{};
    GetWindowRect(form_->hwnd, &w);
    // The menu bar rectangle is offset by the window's screen origin to become screen coordinates.
    RECT bar = platform::Offset(platform::wm::MenuBarRect(form_->hwnd), w.left, w.top);
    bar.right = bar.left + 80;  // the two titles sit at its left end
    return InRect(bar);
}

POINT Person::AboutPoint(TQUtility::FormAbout* about) {
    // Rand(7) gives each of cases 0 to 5 one chance in seven; 6 falls to the default and aims
    // anywhere on the box.
    switch (Rand(7)) {
        case 0:
            return InElement(about->okButton);
        case 1:
            return InElement(about->webLink);
        case 2:
            return InElement(about->mailLink);
        case 3: {  // the notice's scroll bar: arrows, track and thumb
            HWND box = about->noticeBox->hwnd;
            if (box == nullptr) return InWindow(about->hwnd);
            RECT w{};
            GetWindowRect(box, &w);
            const RECT bar = platform::Offset(platform::wm::VerticalScrollBarRect(box), w.left, w.top);
            // A box without a vertical scroll bar gets an empty rectangle, so the point goes into
            // the notice itself.
            if (bar.right <= bar.left || bar.bottom <= bar.top) return InWindow(box);
            // The arrows are taken as squares as tall as the bar is wide: with a 16-pixel bar and
            // bottom 200, case 1 gives y from 185 to 199.
            const int arrow = bar.right - bar.left;
            switch (Rand(3)) {
                case 0:
                    return {bar.left + Rand(arrow), bar.top + Rand(arrow)};
                case 1:
                    return {bar.left + Rand(arrow), bar.bottom - 1 - Rand(arrow)};
                default:
                    return InRect(bar);
            }
        }
        case 4:
            return InElement(about->noticeBox);
        case 5:
            return InElement(Chance(50) ? static_cast<TQUtility::GUIElement*>(about->titleLabel)
                                        : about->bannerPanel);
        default:
            return InWindow(about->hwnd);
    }
}

POINT Person::Target() {
    // While an About box is open, 60% of targets fall on it; the rest go to the main window or the
    // desktop.
    if (TQUtility::FormAbout* about = invariants_.OpenAbout(); about != nullptr && Chance(60))
        return AboutPoint(about);
    // Cases 0 to 2 aim at the board (30%), 3 to 6 at controls (10% each), 7 to 9 anywhere (30%).
    switch (Rand(10)) {
        case 0:
        case 1:
        case 2: {  // a bead, or the frame around them
            // Nine times in ten a rod row and one of the twelve bead-and-gap columns; otherwise
            // any board cell, frame included.
            const int r = Chance(90) ? Rand(RodCount) : Rand(BoardRows);
            const int c = Chance(90) ? FirstBeadColumn + Rand(12) : Rand(BoardColumns);
            return d_.ScreenPoint(form_->hwnd, CellLeft(c) + Rand(CellWidth), CellTop(r) + Rand(CellHeight));
        }
        case 3: {
            // infoButton appears twice, so Rand(4) picks it half the time.
            TQUtility::GUIElement* buttons[] = {form_->infoButton, form_->resetButton, form_->closeButton,
                                                form_->infoButton};
            return InElement(buttons[Rand(4)]);
        }
        case 4:
            return InElement(form_->captionBoxes[Rand(RodCount)]);
        case 5:
            return MenuBarPoint();
        case 6:
            return InElement(Chance(50) ? form_->totalDisplay : form_->rodCounters[Rand(RodCount)]);
        default:
            return AnyPoint();
    }
}

// --- What a person does -----------------------------------------------------------

bool Person::Input(bool inLoop) {
    ++inputs;
    // A held button stays at its press point 70% of the time; 40% of turns drag it, the rest
    // release it and clear held_.
    if (held_) {  // a button is down: drag on or let go
        const POINT p = Chance(70) ? heldAt_ : Target();
        if (Chance(40)) {
            d_.Move(p.x, p.y);
        } else {
            d_.Release(p.x, p.y, heldButton_);
            held_ = false;
        }
        return true;
    }
    // The share of each input follows the thresholds: 12% moves, 27% clicks, 3% double clicks, 5%
    // presses, 2% wheel, 21% keys, 8% text, 20% time, 1% close, 1% focus.
    const int what = Rand(100);
    if (what < 12) {
        const POINT p = Target();
        d_.Move(p.x, p.y);
    } else if (what < 39) {
        const POINT p = Target();
        d_.Click(p.x, p.y, Chance(92) ? 1 : 3);
    } else if (what < 42) {  // a double click: no time passes between the two
        const POINT p = Target();
        d_.Click(p.x, p.y);
        d_.Click(p.x, p.y);
    } else if (what < 47) {
        heldAt_ = Target();
        heldButton_ = Chance(90) ? 1 : 3;
        held_ = true;
        d_.Press(heldAt_.x, heldAt_.y, heldButton_);
    } else if (what < 49) {
        const POINT p = Target();
        d_.Wheel(p.x, p.y, Chance(50) ? 1 : -1);
    } else if (what < 70) {
        Key();
    } else if (what < 78) {
        static const std::u16string texts[] = {
            u"a",    u"Decine", u"caff\u00e8", u"\u20ac 5", u"\u0436\u0443\u043a",
            u"x\ty", u"riga\r", u"12",         u" ",        u"\u00e0\u00e8\u00ec\u00f2\u00f9",
            u"Z"};
        d_.Type(texts[Rand(static_cast<int>(std::size(texts)))]);
    } else if (what < 98) {
        // Inside a modal loop the clock is not advanced here; returning false lets the loop's own
        // timers run instead.
        if (inLoop) return false;
        // The steps straddle the 300 ms move tick (290, 300, 310) so ticks land just before, on
        // and after a step.
        static const int steps[] = {10, 50, 100, 290, 300, 310, 450, 610, 1000};
        d_.Advance(steps[Rand(static_cast<int>(std::size(steps)))]);
    } else if (what < 99) {
        TQUtility::FormAbout* about = invariants_.OpenAbout();
        // Closing the main window is what raises the exit question that OnIdle answers.
        d_.CloseRequest(about != nullptr && Chance(50) ? about->hwnd : form_->hwnd);
    } else {
        if (Chance(50))
            d_.FocusLost(form_->hwnd);
        else
            d_.FocusGained(form_->hwnd);
    }
    return true;
}

void Person::Key() {
    static const int plain[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_LEFT,   VK_RIGHT, VK_UP,  VK_DOWN,
                                VK_HOME, VK_END,    VK_BACK,   VK_DELETE, VK_SPACE, VK_F10, VK_PRIOR,
                                VK_NEXT, 'A',       'N',       'S',       'X',      '1'};
    // Cases 0 to 3 take 10% each; the remaining 60% press one of the plain keys.
    switch (Rand(10)) {
        case 0:
            d_.Key(VK_TAB, Driver::Shift);
            break;
        case 1: {  // Alt alone, or Alt with a menu's or an item's letter
            static const int letters[] = {0, 'F', '?', 'E', 'G', 'H', 'Q'};
            const int letter = letters[Rand(static_cast<int>(std::size(letters)))];
            // A zero entry stands for Alt pressed and released alone, one Alt case in seven.
            if (letter == 0) {
                d_.KeyDown(VK_MENU);
                d_.KeyUp(VK_MENU);
            } else {
                d_.Key(letter, Driver::Alt);
            }
            break;
        }
        case 2: {
            static const int edits[] = {'A', 'C', 'V', 'X', 'Z'};
            d_.Key(edits[Rand(5)], Driver::Ctrl);
            break;
        }
        case 3:
            d_.Key(Chance(50) ? VK_LEFT : VK_RIGHT, Driver::Shift);
            break;
        default:
            d_.Key(plain[Rand(static_cast<int>(std::size(plain)))]);
    }
}

void Person::LetGo() {
    // With nothing held there is no release to send; otherwise the button goes up where it went
    // down.
    if (!held_) return;
    d_.Release(heldAt_.x, heldAt_.y, heldButton_);
    held_ = false;
}

// The exit question: always No.
bool Person::AnswerQuestion(HWND box, bool windingDown) {
    ++questions;
    ++inputs;
    HWND no = nullptr;
    std::vector<RECT> buttons;
    // Every child is scanned: the No button is found by its text, with or without the accelerator
    // ampersand, and each child's rectangle is kept to steer clear of it.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (TextOf(c) == u"No" || TextOf(c) == u"&No") no = c;
        RECT r{};
        GetWindowRect(c, &r);
        buttons.push_back(r);
    }
    // The person looks around first: the pointer moves over the box, presses
    // somewhere off its buttons, the focus goes from button to button;
    // nothing of it answers.
    if (!windingDown && Chance(40)) {
        POINT p = InWindow(box);
        for (const RECT& r : buttons)
            if (platform::Contains(r, p)) p = {r.left, r.top - 2};
        switch (Rand(3)) {
            case 0:
                d_.Move(p.x, p.y);
                break;
            case 1:
                d_.Click(p.x, p.y);
                break;
            default:
                d_.Key(Chance(50) ? VK_TAB : Chance(50) ? VK_LEFT : VK_RIGHT);
        }
        // Returning without answering leaves the question open; the next idle turn comes back
        // here, and from then on each turn answers with 60% odds.
        return true;
    }
    // Half the time the No button is clicked; without one, or otherwise, the N key answers.
    if (no != nullptr && Chance(50)) {
        const POINT p = InWindow(no);
        d_.Click(p.x, p.y);
    } else {
        d_.Key('N');
    }
    return true;
}

bool Person::OnIdle(bool windingDown, const std::function<std::string()>& where) {
    // The count only grows across idle turns and is reset by NextTurn, so 5000 turns inside one
    // loop abort with the moment's description.
    if (++idleInARow_ > 5000) {
        std::fprintf(stderr, "soak: a modal loop still waits after 5000 turns of input (%s)\n",
                     where().c_str());
        std::abort();
    }
    for (HWND w : platform::wm::TopLevelWindows())
        if (ClassOf(w) == u"KelvoMessageBox") return AnswerQuestion(w, windingDown);
    if (windingDown) {  // no more input: let go of the button, leave menus
        if (held_)
            LetGo();
        else
            d_.Key(VK_ESCAPE);
        return true;
    }
    // One idle turn in five lets time pass instead of feeding input.
    if (Chance(20)) return false;  // time passes: the loop's timers run
    return Input(true);
}

}  // namespace soak
