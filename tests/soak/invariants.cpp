// What must hold while the soak feeds the program (see invariants.h).
#include "tests/soak/invariants.h"

#include <clocale>
#include <cstdint>

#include "framework/registry.h"
#include "platform/core/handles.h"
#include "platform/core/text.h"
#include "tests/soak/windows.h"

using namespace MyGame;

namespace soak {
namespace {

// The sum as the display should show it: groups of three digits joined by
// the locale's separator (one byte, as the display's narrow text holds it).
std::string Grouped(std::int32_t value) {
    const std::string digits = std::to_string(value);
    const char* sep = std::localeconv()->thousands_sep;
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && sep != nullptr) out += sep;
        out += digits[i];
    }
    return out;
}

}  // namespace

void Invariants::TakeBaseline() {
    windowsBase_ = platform::LiveObjects(platform::Kind::Window);
    timersBase_ = platform::LiveObjects(platform::Kind::Timer);
    graphicsBase_ = platform::LiveGraphicsObjects();
}

std::string Invariants::Board(const char* when) const {
    std::int32_t sum = 0, place = 1;
    for (int r = 0; r < RodCount; ++r, place *= 10) {
        std::string rod;  // G gold, R red, _ gap
        for (int c = FirstBeadColumn; c <= LastBeadColumn; ++c) {
            const TileCode t = form_->Cell(r, c)->tileCode;
            rod += t == GoldBead ? 'G' : t == RedBead ? 'R' : t == EmptyRod ? '_' : '?';
        }
        const std::size_t gap = rod.find("__");
        std::string beads = rod;
        if (gap != std::string::npos) beads.erase(gap, 2);
        if (gap == std::string::npos || beads != "GGGGGRRRRR")
            return std::string(when) + ": rod " + std::to_string(r) + " reads " + rod;
        const int count = static_cast<int>(LastBeadColumn - FirstBeadColumn + 1 - (gap + 2));
        const std::string shown = form_->rodCounters[r]->GetTextNarrow();
        if (shown != std::to_string(count))
            return std::string(when) + ": rod " + std::to_string(r) + " " + rod + " counts " +
                   std::to_string(count) + " but its counter shows \"" + shown + "\"";
        sum += count * place;
    }
    const std::string total = form_->totalDisplay->GetTextNarrow();
    if (total != Grouped(sum))
        return std::string(when) + ": the total shows \"" + total + "\" for " + Grouped(sum);
    for (int c = 0; c < BoardColumns; ++c)
        for (int r = 0; r < BoardRows; ++r)
            if ((r == 7 || c == 0 || c == 13) && form_->Cell(r, c)->tileCode != InitialTile(r, c))
                return std::string(when) + ": the frame changed at row " + std::to_string(r) + ", column " +
                       std::to_string(c);
    return {};
}

TQUtility::FormAbout* Invariants::OpenAbout() const {
    TQUtility::FormAbout* about = form_->aboutForm;
    return about != nullptr && IsWindow(about->hwnd) ? about : nullptr;
}

int Invariants::AboutsOpened() const {
    int n = form_->aboutForm != nullptr ? 1 : 0;
    for (TQUtility::GUIElement* e : TQUtility::deferredDeletes)
        n += dynamic_cast<TQUtility::FormAbout*>(e) != nullptr;
    return n;
}

std::string Invariants::Alive() {
    if (!IsWindow(form_->hwnd) || !form_->created) return "the main window is gone";
    if (d_.QuitPosted()) return "the program was told to quit";
    if (std::string board = Board("between inputs"); !board.empty()) return board;
    const bool aboutOpen = OpenAbout() != nullptr;
    const std::size_t windows = platform::LiveObjects(platform::Kind::Window);
    const std::size_t timers = platform::LiveObjects(platform::Kind::Timer);
    const std::size_t graphics = platform::LiveGraphicsObjects();
    // The open About box's own windows, timers and graphics objects come and
    // go with it; the first box seen sets what one box holds.
    if (aboutOpen && aboutWindows_ == 0) {
        aboutWindows_ = windows - windowsBase_;
        aboutTimers_ = timers - timersBase_;
        aboutGraphics_ = graphics - graphicsBase_;
    }
    const std::size_t expectWindows = windowsBase_ + (aboutOpen ? aboutWindows_ : 0);
    if (windows != expectWindows)
        return "live windows " + std::to_string(windows) + ", expected " + std::to_string(expectWindows);
    // A text box with the focus blinks its caret on a timer of its own.
    HWND focus = GetFocus();
    const bool editFocused = focus != nullptr && platform::EqualsAsciiNoCase(ClassOf(focus), u"edit");
    const std::size_t caret = editFocused ? 1 : 0;
    if (timers > timersBase_ + caret + (aboutOpen ? aboutTimers_ : 0))
        return "live timers " + std::to_string(timers) + ", at the start " + std::to_string(timersBase_);
    // Each closed box keeps its three fonts and its banner bitmap.
    const int opened = AboutsOpened();
    const std::size_t kept = 4 * static_cast<std::size_t>(aboutOpen ? opened - 1 : opened);
    const std::size_t bound = graphicsBase_ + kept + (aboutOpen ? aboutGraphics_ : 0);
    if (graphics > bound)
        return "live graphics objects " + std::to_string(graphics) + ", bound " + std::to_string(bound) +
               " after " + std::to_string(opened) + " About boxes";
    return {};
}

}  // namespace soak
