// The parts of a window's frame that the window manager owns and draws in
// the non-client area, as the window manager calls them.
#pragma once

#include "platform/winapi.h"

namespace platform::wm {

// --- Menu bar (menubar.cpp) ---
// Height of the bar that `menu` needs on a window `width` pixels wide.
int MenuBarHeight(HMENU menu, int width);
// Paints the bar into `dc` (window coordinates) within `bar`.
void PaintMenuBar(HWND hwnd, HMENU menu, HDC dc, const RECT& bar);
// A press on the bar at `windowPoint` (window coordinates): runs the menu
// until the person chooses an item (WM_COMMAND is posted to hwnd) or leaves.
void TrackMenuFromMouse(HWND hwnd, HMENU menu, POINT windowPoint);
// Alt or F10 (accessKey 0: select the first title), or Alt with an access key.
void TrackMenuFromKeyboard(HWND hwnd, HMENU menu, WCHAR accessKey);
// What the menu of `hwnd` shows while the person uses it: the selected
// title (-1: the menu is not in use), whether that title's menu is dropped
// down, and the selected item of the drop-down (-1: none).
struct MenuShown {
    int title = -1;
    bool dropped = false;
    int item = -1;
    bool operator==(const MenuShown&) const = default;
};
MenuShown ShownMenu(HWND hwnd);
// The window and its menu are going away.
void ForgetMenuOwner(HWND hwnd);

// --- Vertical scroll bar (scrollbar.cpp) ---
// Paints the bar of `hwnd` into `dc` (window coordinates) within `bar`.
void PaintScrollBar(HWND hwnd, HDC dc, const RECT& bar);
// A press on the bar at `windowPoint`: sends WM_VSCROLL as the person drags
// or clicks, until the button is released.
void TrackScrollBar(HWND hwnd, POINT windowPoint);
// The window is destroyed: drop its scroll state.
void ForgetScrollBar(HWND hwnd);

}  // namespace platform::wm
