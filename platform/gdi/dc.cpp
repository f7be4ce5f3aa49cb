// Device contexts: memory DCs, the window-DC seam the window manager uses,
// and the painter state a DC keeps (current objects, colours, background
// mode).
#include <memory>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// ---------------------------------------------------------------------------
// Window DC seam
// ---------------------------------------------------------------------------

HDC CreateWindowDC(Surface* surface, HWND owner, POINT origin, const std::vector<RECT>& clip) {
    // A window DC has no bitmap and is not a memory DC; it draws straight into the surface the
    // window manager supplies. `owner` is what WindowFromDC reports.
    auto dc = std::make_unique<Dc>();
    dc->surface = surface;
    dc->owner = owner;
    dc->origin = origin;
    dc->clip = clip;
    return static_cast<HDC>(AddObject(std::move(dc)));
}

void SetWindowDCGeometry(HDC hdc, Surface* surface, POINT origin, const std::vector<RECT>& clip) {
    Dc* dc = FindDc(hdc);
    // Unknown handles and memory DCs are ignored; only window DCs take new geometry.
    if (!dc || dc->memory) return;
    dc->surface = surface;
    dc->origin = origin;
    dc->clip = clip;
}

// Read-and-reset: hands back the rectangle stored in `drawn` and zeroes it. Each call therefore
// reports only what was recorded since the previous call.
RECT TakeDrawnBounds(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) return RECT{0, 0, 0, 0};
    const RECT r = dc->drawn;
    dc->drawn = RECT{0, 0, 0, 0};
    return r;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HWND WindowFromDC(HDC hdc) {
    Dc* dc = FindDc(hdc);
    return dc ? dc->owner : nullptr;
}

// ---------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc) {
    // A null DC is allowed, but an unknown non-null one is refused. Apart from that check, the
    // given DC contributes nothing to the new memory DC.
    if (hdc && !FindDc(hdc)) return nullptr;
    auto dc = std::make_unique<Dc>();
    dc->memory = true;
    // A new memory DC starts with the default bitmap selected.
    dc->bitmap = DefaultBitmap();
    return static_cast<HDC>(AddObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
    Dc* dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (auto* b = static_cast<Bitmap*>(FindAnyObject(dc->bitmap));
        b && b->kind == Kind::Bitmap && b->selectedInto == hdc) {
        b->selectedInto = nullptr;
    }
    return RemoveObject(hdc) ? TRUE : FALSE;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* dc = FindDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            // When the stored handle no longer resolves, the matching stock object is reported.
            return FindAnyObject(dc->pen) ? dc->pen : StockPen(BLACK_PEN);
        case OBJ_BRUSH:
            return FindAnyObject(dc->brush) ? dc->brush : StockBrush(WHITE_BRUSH);
        case OBJ_FONT:
            return FindAnyObject(dc->font) ? dc->font : StockFont(SYSTEM_FONT);
        case OBJ_BITMAP:
            // Only memory DCs hold a bitmap; a window DC reports none.
            if (!dc->memory) return nullptr;
            return FindAnyObject(dc->bitmap) ? dc->bitmap : DefaultBitmap();
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

namespace {

// Sets one of a DC's colours and hands back the previous one.
COLORREF SetColor(HDC hdc, COLORREF Dc::*field, COLORREF color) {
    Dc* dc = FindDc(hdc);
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->*field;
    // Only the low 24 bits, the RGB value, are stored.
    dc->*field = color & 0xFFFFFF;
    return old;
}

COLORREF GetColor(HDC hdc, COLORREF Dc::*field) {
    Dc* dc = FindDc(hdc);
    return dc ? dc->*field : CLR_INVALID;
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return SetColor(hdc, &Dc::bkColor, color);
}

COLORREF GetBkColor(HDC hdc) {
    return GetColor(hdc, &Dc::bkColor);
}

int SetBkMode(HDC hdc, int mode) {
    Dc* dc = FindDc(hdc);
    if (!dc) return 0;
    // An unknown mode leaves the DC unchanged. It returns 0, the same value as for an unknown DC.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

int GetBkMode(HDC hdc) {
    Dc* dc = FindDc(hdc);
    return dc ? dc->bkMode : 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    return SetColor(hdc, &Dc::textColor, color);
}

COLORREF GetTextColor(HDC hdc) {
    return GetColor(hdc, &Dc::textColor);
}
