// The two calls that may come before any window exists: RegisterClassW and
// CreateWindowExW. The system has its window classes ("Button", "static",
// "edit", the message box's and the drop-down menus') from the start, so
// the first of these calls registers them, and then both hand over to the
// window manager. This sits above the window manager and the controls, the
// two layers whose classes it registers, so that neither calls up.
#include "platform/controls/controls.h"
#include "platform/winapi.h"
#include "platform/wm/wm.h"

namespace {

void EnsureSystemClasses() {
    // Set first: the registrations below go straight to the window manager,
    // but a class procedure run on the way may create a window.
    static bool registered = false;
    if (registered) return;
    registered = true;
    platform::controls::RegisterSystemClasses();
    platform::wm::RegisterFrameClasses();
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* wc) {
    EnsureSystemClasses();
    return platform::wm::RegisterWindowClass(wc);
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    EnsureSystemClasses();
    return platform::wm::CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent,
                                        menuOrId, instance, param);
}
