// Drawing helpers of the window frame and the controls (see frame_draw.h).
#include "platform/wm/frame_draw.h"

#include "platform/wm/menu_model.h"

namespace platform::wm {
namespace {

// Each call creates its own one-pixel pen, puts the DC's previous pen back and deletes the new
// one. LineTo stops one pixel short of (x1, y1), so the end point stays undrawn.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Top and left in `light`, bottom and right in `dark`, one pixel inside `r`
// shrunk by `inset`.
void Bevel(HDC dc, const RECT& r, int inset, COLORREF light, COLORREF dark) {
    // rr and b are the last pixel column and row inside r shrunk by inset, so r = {0, 0, 10, 10}
    // with inset 1 gives l = 1, t = 1, rr = 8, b = 8.
    const int l = r.left + inset, t = r.top + inset, rr = r.right - 1 - inset, b = r.bottom - 1 - inset;
    // A rectangle too small for the inset draws nothing; a width of 2 with inset 1 gives rr = 0,
    // which is not past l = 1.
    if (rr <= l || b <= t) return;
    Line(dc, l, b, l, t, light);
    Line(dc, l, t, rr, t, light);
    // Running to b + 1 puts the bottom-right pixel into the dark right edge, because the bottom
    // line below stops one pixel short of it.
    Line(dc, rr, t, rr, b + 1, dark);
    Line(dc, l, b, rr, b, dark);
}

}  // namespace

void FillSys(HDC dc, const RECT& r, int sysColor) {
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void DrawRaisedEdge(HDC dc, const RECT& r) {
    // The ring at inset 0 and the ring at inset 1 together make the two-pixel edge; the sunken
    // edge below uses the same two rings with light and dark swapped.
    Bevel(dc, r, 0, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    Bevel(dc, r, 1, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void DrawSunkenEdge(HDC dc, const RECT& r) {
    Bevel(dc, r, 0, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Bevel(dc, r, 1, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

SIZE MeasureAccessText(HDC dc, const std::u16string& caption) {
    const std::u16string plain = StripAccessMarks(caption, nullptr);
    SIZE size{0, 0};
    if (!plain.empty()) {
        GetTextExtentPoint32W(dc, plain.data(), static_cast<int>(plain.size()), &size);
    } else {
        // An empty caption still reports the font's height with zero width, so a row without text
        // keeps its height.
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        size.cy = tm.tmHeight;
    }
    return size;
}

void DrawAccessText(HDC dc, const std::u16string& caption, const RECT& r, UINT align) {
    int mark = -1;
    const std::u16string plain = StripAccessMarks(caption, &mark);
    if (plain.empty()) return;
    SIZE size{};
    GetTextExtentPoint32W(dc, plain.data(), static_cast<int>(plain.size()), &size);
    int x = r.left;
    if (align & DT_CENTER) {
        // Centring: r 100 wide and text 40 wide start the text 30 pixels in from r.left.
        x = r.left + (r.right - r.left - size.cx) / 2;
    } else if (align & DT_RIGHT) {
        x = r.right - size.cx;
    }
    // r 20 high and text 14 high put the text 3 pixels below r.top.
    const int y = r.top + (r.bottom - r.top - size.cy) / 2;
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &r, plain.data(), static_cast<UINT>(plain.size()), nullptr);
    if (mark < 0) return;
    SIZE before{}, letter{};
    // The underline starts after the width of the text before the marked character and spans that
    // one character's width, one pixel below the baseline (tmAscent down from the text's top).
    GetTextExtentPoint32W(dc, plain.data(), mark, &before);
    GetTextExtentPoint32W(dc, plain.data() + mark, 1, &letter);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int underlineY = y + tm.tmAscent + 1;
    if (letter.cx > 0)
        Line(dc, x + before.cx, underlineY, x + before.cx + letter.cx, underlineY, GetTextColor(dc));
}

HFONT DefaultGuiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace platform::wm
