// The parts of a window's frame that the window manager owns and draws in
// the non-client area, as the window manager calls them.
#pragma once

#include "platform/winapi.h"

namespace platform::wm {

// --- Vertical scroll bar (scrollbar.cpp) ---
// Paints the bar of `hwnd` into `dc` (window coordinates) within `bar`.
void PaintScrollBar(HWND hwnd, HDC dc, const RECT& bar);
// A press on the bar at `windowPoint`: sends WM_VSCROLL as the person drags
// or clicks, until the button is released.
void TrackScrollBar(HWND hwnd, POINT windowPoint);
// The window is destroyed: drop its scroll state.
void ForgetScrollBar(HWND hwnd);

}  // namespace platform::wm
