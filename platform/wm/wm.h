// What the window manager offers the stand-in's own parts above it (the
// system controls and the message box) beyond the public interface: the one
// modal loop and the desktop clipboard's text. Nothing above platform/
// includes this; the window manager's internals stay in wm_internal.h.
#pragma once

#include <functional>
#include <string>

#include "platform/winapi.h"

namespace platform::wm {

// What a modal loop's filter does with a message it took.
enum class ModalStep {
    Dispatch,  // translate and dispatch it as the main loop would
    Handled,   // the filter handled it; take the next one
    End,       // the filter handled it and the loop ends
};

// The modal loop of menu tracking, the message box and scroll-bar tracking:
// runs inside the call on the GUI thread while `keepGoing` says so, takes
// each message, lets `filter` decide about it and dispatches the rest, so
// that timers and paints go on. A WM_QUIT ends it and is posted again, so
// that the outer loop ends too; false then (or when the queue fails), true
// when the loop ended by `keepGoing` or the filter.
bool RunModalLoop(const std::function<bool()>& keepGoing, const std::function<ModalStep(const MSG&)>& filter);

// RegisterClassW and CreateWindowExW without the system classes: the layer
// above the window manager and the controls (platform/system) registers
// those first, then hands over to these; the stand-in's own parts register
// and create through these directly.
ATOM RegisterWindowClass(const WNDCLASSW* wc);
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);

// Registers the window manager's own classes (the drop-down menus).
void RegisterFrameClasses();

// The desktop clipboard's text (through the host).
std::u16string ClipboardText();
void SetClipboardText(const std::u16string& text);

}  // namespace platform::wm
