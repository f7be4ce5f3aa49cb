// The small API tests drive the headless host with: it injects input as a
// person produces it, pumps messages until nothing is left to do, advances
// the clock with timers firing on the way, and reads back pixels and titles.
// It sits above the window manager (it asks it which host window shows a
// window and when the next timer is due), so the headless backend itself
// knows only the host interface.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/winapi.h"

namespace platform::headless {

// The headless host in use, made current when another host (or none) was.
HeadlessHost& CurrentHeadless();

class Driver {
public:
    enum Mods { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

    Driver();
    HeadlessHost& host() { return host_; }

    // Pointer input at screen points. Called from inside the host's idle
    // handler, every input call only queues its events (the program is
    // blocked in a wait and takes them from there).
    void Move(int x, int y);
    void Press(int x, int y, int button = 1);
    void Release(int x, int y, int button = 1);
    // Press and release are queued together before either is dispatched, as
    // a desktop delivers a click: a press that opens a modal loop (a held
    // scroll-bar arrow) finds the release waiting.
    void Click(int x, int y, int button = 1);
    void Wheel(int x, int y, int steps);
    // Keys: modifiers go down first and up last, as a person presses them.
    // The keyboard is a US one: a key down carries the character the key
    // types with Shift as held (Alt+Shift+/ is Alt+?). Text still comes only
    // from Type, as a desktop sends typed text apart from the keys.
    void KeyDown(int vk);
    void KeyUp(int vk);
    void Key(int vk, int mods = None);
    void Type(const std::u16string& text);
    // Desktop events for the host window of `hwnd`. As a desktop does, the
    // focus comes with the keys already held (`held`, reported as held) and
    // goes with every key still down let go.
    void FocusGained(HWND hwnd, std::initializer_list<int> held = {});
    void FocusLost(HWND hwnd);
    void CloseRequest(HWND hwnd);
    void Quit();

    // Dispatches everything queued, paints included, without blocking.
    // Messages for `dialog` (when set) go through IsDialogMessageW first.
    void Pump();
    void SetDialog(HWND dialog) { dialog_ = dialog; }
    // Advances the fake clock by `ms`, firing due timers on the way.
    void Advance(int ms);
    bool QuitPosted() const { return quit_; }

    // Presented pixels: a point of a window in that window's own coordinates
    // (0, 0 = its top-left corner), as COLORREF. CLR_INVALID outside.
    COLORREF Pixel(HWND hwnd, int x, int y);
    std::uint64_t PresentedPixelCount() const { return host_.PresentedPixels(); }
    void ResetPresentedPixelCount() { host_.ResetPresentedPixels(); }
    std::string WindowTitle(HWND hwnd);
    const HostWindow* HostWindowFor(HWND hwnd);
    // Screen point of a window's client coordinate.
    POINT ScreenPoint(HWND hwnd, int clientX, int clientY);

private:
    void Send(host::Event e);
    // A key the desktop reports held or let go as the focus moves.
    void SendFocusKey(host::Event::Type type, host::WindowId window, int vk);
    // Dispatches what is queued unless the program is blocked in a wait.
    void Flush();
    void QueueMove(int x, int y);
    void QueuePress(int x, int y, int button);
    void QueueRelease(int x, int y, int button);
    host::WindowId WindowAt(int x, int y, int* lx, int* ly);

    HeadlessHost& host_;
    HWND dialog_ = nullptr;
    bool quit_ = false;
    host::WindowId pointerWindow_ = 0;
    host::WindowId pressWindow_ = 0;  // holds the pointer while a button is down
    std::vector<int> held_;           // keys down, in the order they went down
};

}  // namespace platform::headless
