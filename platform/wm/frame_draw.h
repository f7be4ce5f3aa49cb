// Drawing helpers of the window frame (the menus, the scroll bar) that the
// system controls and the message box use too: 3-D edges in the system
// colours, captions with an underlined access key, and a default GUI font.
#pragma once

#include <string>

#include "platform/core/rect.h"
#include "platform/winapi.h"

namespace platform::wm {

// Fills `r` with a system colour.
void FillSys(HDC dc, const RECT& r, int sysColor);

// A raised (buttons, scroll arrows, thumb) or sunken edge two pixels wide
// just inside `r`.
void DrawRaisedEdge(HDC dc, const RECT& r);
void DrawSunkenEdge(HDC dc, const RECT& r);

// Draws `caption` ("&File": the 'F' underlined, "&&" a single '&') on one
// line in the DC's font, text colour and background mode. `align` is
// DT_LEFT, DT_CENTER or DT_RIGHT; the text is centred vertically in `r`.
void DrawAccessText(HDC dc, const std::u16string& caption, const RECT& r, UINT align);

// Width and height of `caption` without its '&' marks in the DC's font.
SIZE MeasureAccessText(HDC dc, const std::u16string& caption);

// The font a control uses until WM_SETFONT gives it another.
HFONT DefaultGuiFont();

}  // namespace platform::wm
