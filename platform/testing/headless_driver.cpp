// The headless host's test driver (see headless_driver.h).
#include "platform/testing/headless_driver.h"

#include <algorithm>

#include "platform/wm/wm_internal.h"

namespace platform::headless {
namespace {

// Only type and window are set; every other field keeps host::Event's default, and callers fill in
// coordinates, button, key or text.
host::Event EventFor(host::Event::Type type, host::WindowId window) {
    host::Event e;
    e.type = type;
    e.window = window;
    return e;
}

// What a key of a US keyboard types, without and with Shift; 0: nothing.
char16_t UsKeyboardCharacter(int vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z')
        return shift ? static_cast<char16_t>(vk) : AsciiLower(static_cast<char16_t>(vk));
    // With Shift the digit indexes the symbol string, so '2' picks index 2; without Shift the
    // digit types itself.
    if (vk >= '0' && vk <= '9') return shift ? u")!@#$%^&*("[vk - '0'] : static_cast<char16_t>(vk);
    if (vk == VK_SPACE) return u' ';
    struct Punctuation {
        int vk;
        char16_t plain, shifted;
    };
    // The virtual keys of the punctuation keys, by the system's numbering.
    static constexpr Punctuation kKeys[] = {
        {0xBA, u';', u':'},  {0xBB, u'=', u'+'}, {0xBC, u',', u'<'},  {0xBD, u'-', u'_'},
        {0xBE, u'.', u'>'},  {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'},  {0xDB, u'[', u'{'},
        {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'}, {0xDE, u'\'', u'"'},
    };
    // A linear search of the eleven entries; any other key, such as an arrow, a function key or a
    // modifier, returns 0.
    for (const Punctuation& k : kKeys) {
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    }
    return 0;
}

}  // namespace

// Otherwise selects the host named "headless" and casts the new current host unchecked, relying on
// UseHost having made a HeadlessHost current.
HeadlessHost& CurrentHeadless() {
    if (auto* h = dynamic_cast<HeadlessHost*>(&host::CurrentHost())) return *h;
    host::UseHost("headless");
    return static_cast<HeadlessHost&>(host::CurrentHost());
}

// host_ is a reference, so that host must outlive the driver; switching hosts afterwards leaves
// the driver on the old one.
Driver::Driver() : host_(CurrentHeadless()) {}

void Driver::Send(host::Event e) {
    host_.Inject(e);
    Flush();
}

// Pumping while the program sits in the idle handler would dispatch beneath its own wait, so the
// queued events are left for it.
void Driver::Flush() {
    if (!host_.InIdleHandler()) Pump();
}

// While a button is down every point maps to the pressed window, with coordinates that may be
// negative; otherwise the first visible window in ZOrder() that contains the point wins, else 0
// comes back with lx, ly untouched.
host::WindowId Driver::WindowAt(int x, int y, int* lx, int* ly) {
    if (const HostWindow* held = host_.Window(pressWindow_)) {
        // While a button is down the desktop keeps sending to the pressed window.
        *lx = x - held->spec.x;
        *ly = y - held->spec.y;
        return pressWindow_;
    }
    for (host::WindowId id : host_.ZOrder()) {
        const HostWindow* w = host_.Window(id);
        if (!w || !w->spec.visible) continue;
        if (x >= w->spec.x && y >= w->spec.y && x < w->spec.x + w->spec.width &&
            y < w->spec.y + w->spec.height) {
            *lx = x - w->spec.x;
            *ly = y - w->spec.y;
            return id;
        }
    }
    return 0;
}

void Driver::QueueMove(int x, int y) {
    int lx = 0, ly = 0;
    host::WindowId id = WindowAt(x, y, &lx, &ly);
    // The old window gets PointerLeft before the new one sees a move; moving onto no window at all
    // sends only this event.
    if (pointerWindow_ && pointerWindow_ != id) {
        host::Event left;
        left.type = host::Event::Type::PointerLeft;
        left.window = pointerWindow_;
        host_.Inject(left);
    }
    pointerWindow_ = id;
    if (!id) return;
    host::Event e = EventFor(host::Event::Type::MouseMove, id);
    e.x = lx;
    e.y = ly;
    host_.Inject(e);
}

// Moving first lets the target see the pointer arrive before the press; the second WindowAt
// returns the same window, since QueueMove leaves pressWindow_ unchanged.
void Driver::QueuePress(int x, int y, int button) {
    QueueMove(x, y);
    int lx = 0, ly = 0;
    host::WindowId id = WindowAt(x, y, &lx, &ly);
    if (!id) return;
    const HostWindow* clicked = host_.Window(id);
    const bool popup = clicked && clicked->spec.hints.type == host::WindowType::Popup;
    if (host_.FocusedWindow() != id && !popup) {
        // A click on another window: the desktop hands it the focus (a
        // pop-up, such as a menu's drop-down, never takes it).
        if (host::WindowId old = host_.FocusedWindow()) {
            host::Event lost;
            lost.type = host::Event::Type::FocusLost;
            lost.window = old;
            host_.Inject(lost);
        }
        // The host's focus changes now while the focus events are only queued, so a KeyDown sent
        // later in the same batch already targets the new window.
        host_.SetFocusedWindow(id);
        host::Event gained;
        gained.type = host::Event::Type::FocusGained;
        gained.window = id;
        host_.Inject(gained);
    }
    host::Event e = EventFor(host::Event::Type::MouseDown, id);
    e.x = lx;
    e.y = ly;
    e.button = button;
    pressWindow_ = id;
    host_.Inject(e);
}

void Driver::QueueRelease(int x, int y, int button) {
    int lx = 0, ly = 0;
    host::WindowId id = WindowAt(x, y, &lx, &ly);
    if (!id) id = pointerWindow_;
    const HostWindow* w = host_.Window(id);
    if (!w) return;
    host::Event e = EventFor(host::Event::Type::MouseUp, id);
    e.x = x - w->spec.x;
    e.y = y - w->spec.y;
    e.button = button;
    // Cleared before injecting, so a release anywhere ends the grab.
    pressWindow_ = 0;
    host_.Inject(e);
}

void Driver::Move(int x, int y) {
    QueueMove(x, y);
    Flush();
}

void Driver::Press(int x, int y, int button) {
    QueuePress(x, y, button);
    Flush();
}

void Driver::Release(int x, int y, int button) {
    QueueRelease(x, y, button);
    Flush();
}

void Driver::Click(int x, int y, int button) {
    QueuePress(x, y, button);
    QueueRelease(x, y, button);
    Flush();
}

void Driver::Wheel(int x, int y, int steps) {
    int lx = 0, ly = 0;
    host::WindowId id = WindowAt(x, y, &lx, &ly);
    if (!id) return;
    host::Event e = EventFor(host::Event::Type::MouseWheel, id);
    e.x = lx;
    e.y = ly;
    e.wheel = steps;
    Send(e);
}

void Driver::KeyDown(int vk) {
    host::Event e = EventFor(host::Event::Type::KeyDown, host_.FocusedWindow());
    e.key = vk;
    if (std::find(held_.begin(), held_.end(), vk) == held_.end()) held_.push_back(vk);
    // Shift is looked up after this key joins held_; with Key(0xBF, Shift | Alt) the slash key
    // goes down with Shift held and carries u'?'.
    const bool shift = std::find(held_.begin(), held_.end(), VK_SHIFT) != held_.end();
    if (const char16_t c = UsKeyboardCharacter(vk, shift)) e.text = c;
    Send(e);
}

void Driver::KeyUp(int vk) {
    std::erase(held_, vk);
    host::Event e = EventFor(host::Event::Type::KeyUp, host_.FocusedWindow());
    e.key = vk;
    Send(e);
}

void Driver::Key(int vk, int mods) {
    if (mods & Shift) KeyDown(VK_SHIFT);
    if (mods & Ctrl) KeyDown(VK_CONTROL);
    if (mods & Alt) KeyDown(VK_MENU);
    KeyDown(vk);
    KeyUp(vk);
    if (mods & Alt) KeyUp(VK_MENU);
    if (mods & Ctrl) KeyUp(VK_CONTROL);
    if (mods & Shift) KeyUp(VK_SHIFT);
}

void Driver::Type(const std::u16string& text) {
    host::Event e = EventFor(host::Event::Type::Text, host_.FocusedWindow());
    e.text = text;
    Send(e);
}

void Driver::SendFocusKey(host::Event::Type type, host::WindowId window, int vk) {
    host::Event key = EventFor(type, window);
    key.key = vk;
    key.focusChange = true;
    Send(key);
}

void Driver::FocusGained(HWND hwnd, std::initializer_list<int> held) {
    host::Event e = EventFor(host::Event::Type::FocusGained, wm::HostWindowOf(hwnd));
    host_.SetFocusedWindow(e.window);
    Send(e);
    // Each key joins held_ once and is reported after the focus event in the order given, even
    // when held_ already had it.
    for (int vk : held) {
        if (std::find(held_.begin(), held_.end(), vk) == held_.end()) held_.push_back(vk);
        SendFocusKey(host::Event::Type::KeyDown, e.window, vk);
    }
}

void Driver::FocusLost(HWND hwnd) {
    host::Event e = EventFor(host::Event::Type::FocusLost, wm::HostWindowOf(hwnd));
    // Only the window that holds the focus lets its keys go, in the order pressed; then held_
    // empties and the focus clears, while FocusLost is sent either way.
    if (host_.FocusedWindow() == e.window) {
        for (int vk : held_)
            SendFocusKey(host::Event::Type::KeyUp, e.window, vk);
        held_.clear();
        host_.SetFocusedWindow(0);
    }
    Send(e);
}

void Driver::CloseRequest(HWND hwnd) {
    host::Event e = EventFor(host::Event::Type::CloseRequested, wm::HostWindowOf(hwnd));
    Send(e);
}

void Driver::Quit() {
    Send(EventFor(host::Event::Type::Quit, 0));
}

void Driver::Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Recorded for QuitPosted instead of dispatched, and the loop keeps draining so
            // messages queued behind it still run.
            quit_ = true;
            continue;
        }
        // IsWindow skips a dialog already destroyed; a message the dialog manager takes is neither
        // translated nor dispatched.
        if (dialog_ && IsWindow(dialog_) && IsDialogMessageW(dialog_, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void Driver::Advance(int ms) {
    Pump();
    std::uint64_t left = ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
    while (left > 0) {
        const int due = wm::MsUntilNextTimer();
        // Steps end at the next due timer or at the end of the span, whichever comes first; with
        // no timer (due < 0) the rest passes at once. Advance(100) with a timer due in 30 and then
        // every 50 takes steps of 30, 50 and 20.
        std::uint64_t step =
            (due < 0 || static_cast<std::uint64_t>(due) > left) ? left : static_cast<std::uint64_t>(due);
        if (step == 0 && due == 0) step = 0;
        host_.AdvanceClock(step);
        left -= step;
        Pump();
        if (step == 0 && wm::MsUntilNextTimer() == 0) break;  // a timer nobody takes: do not spin
    }
}

COLORREF Driver::Pixel(HWND hwnd, int x, int y) {
    // w's image is measured from the root window's corner, so the child's offset from the root is
    // added: a child at (110, 220) under a root at (100, 200) reads (15, 23) for x 5, y 3.
    const HostWindow* w = HostWindowFor(hwnd);
    RECT r{}, top{};
    if (!w || !GetWindowRect(hwnd, &r) || !GetWindowRect(GetAncestor(hwnd, GA_ROOT), &top))
        return CLR_INVALID;
    const int px = r.left - top.left + x, py = r.top - top.top + y;
    if (px < 0 || py < 0 || px >= w->imageWidth || py >= w->imageHeight) return CLR_INVALID;
    const std::uint32_t p = w->image[static_cast<size_t>(py) * w->imageWidth + px];
    // Stored pixels keep red in bits 16 to 23 and blue in the low byte; RGB swaps them, so
    // 0x00112233 becomes the COLORREF 0x00332211.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

std::string Driver::WindowTitle(HWND hwnd) {
    const HostWindow* w = HostWindowFor(hwnd);
    return w ? w->title : std::string();
}

const HostWindow* Driver::HostWindowFor(HWND hwnd) {
    return host_.Window(wm::HostWindowOf(hwnd));
}

POINT Driver::ScreenPoint(HWND hwnd, int clientX, int clientY) {
    POINT p{clientX, clientY};
    ClientToScreen(hwnd, &p);
    return p;
}

}  // namespace platform::headless
