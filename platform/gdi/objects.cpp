// Graphics objects: pens, brushes, fonts, bitmaps, the stock objects and
// system colours, selection into device contexts, and deletion.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// Discards the old pixels and leaves a surface of zeros; a negative size becomes zero.
void Surface::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Nothing is kept, so a larger surface lets the old pixels go first: a
    // window sized after its creation never holds two surfaces at once.
    if (count > pixels.capacity()) std::vector<std::uint32_t>().swap(pixels);
    // When the count fits the existing capacity the buffer is reused, so shrinking or same-size
    // resizes do not reallocate.
    pixels.assign(count, 0);
}

namespace {

// The largest bitmap we agree to allocate (pixels); more fails cleanly.
constexpr long long kMaxBitmapPixels = 64LL * 1024 * 1024;

// Marks the object permanent, so DeleteObject leaves it in place, then registers it and writes its
// handle to *handle.
template <class T>
T* AddPermanent(std::unique_ptr<T> object, void** handle) {
    object->permanent = true;
    T* raw = object.get();
    *handle = AddObject(std::move(object));
    return raw;
}

HGDIOBJ MakeStockPen(int style, COLORREF color) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = color;
    void* h = nullptr;
    AddPermanent(std::move(p), &h);
    return h;
}

HGDIOBJ MakeStockBrush(bool hollow, COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->hollow = hollow;
    b->color = color;
    void* h = nullptr;
    AddPermanent(std::move(b), &h);
    return h;
}

// The name goes into a zero-initialised LOGFONTW, so it stays terminated as long as it is shorter
// than LF_FACESIZE.
HGDIOBJ MakeStockFont(int height, int weight, const char16_t* face) {
    auto f = std::make_unique<Font>();
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = weight;
    f->logFont.lfCharSet = static_cast<BYTE>(DEFAULT_CHARSET);
    std::u16string name(face);
    std::copy(name.begin(), name.end(), f->logFont.lfFaceName);
    void* h = nullptr;
    AddPermanent(std::move(f), &h);
    return h;
}

// Stock handles indexed by stock-object constant. Slots that no object fills stay null, and
// GetStockObject rejects them.
struct Stock {
    std::array<HGDIOBJ, 18> objects{};
    HGDIOBJ defaultBitmap = nullptr;
};

// Builds every stock object on the first call. The table is never deleted and its objects are
// permanent, so stock handles stay valid for the process.
Stock& stock() {
    static Stock* s = [] {
        auto* st = new Stock;
        st->objects[WHITE_BRUSH] = MakeStockBrush(false, RGB(255, 255, 255));
        st->objects[LTGRAY_BRUSH] = MakeStockBrush(false, RGB(192, 192, 192));
        st->objects[GRAY_BRUSH] = MakeStockBrush(false, RGB(128, 128, 128));
        st->objects[DKGRAY_BRUSH] = MakeStockBrush(false, RGB(64, 64, 64));
        st->objects[BLACK_BRUSH] = MakeStockBrush(false, RGB(0, 0, 0));
        st->objects[NULL_BRUSH] = MakeStockBrush(true, 0);
        st->objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
        st->objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        st->objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
        st->objects[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, u"System");
        st->objects[DEFAULT_GUI_FONT] = MakeStockFont(-11, FW_NORMAL, u"Tahoma");
        // The default bitmap is 1 x 1 monochrome with one black pixel. Memory DCs hold it until
        // another bitmap is selected, and SelectObject exempts it from the one-DC-at-a-time rule.
        auto bmp = std::make_unique<Bitmap>();
        bmp->mono = true;
        bmp->surface.Resize(1, 1);
        bmp->surface.pixels[0] = 0;
        void* h = nullptr;
        AddPermanent(std::move(bmp), &h);
        st->defaultBitmap = h;
        return st;
    }();
    return *s;
}

// A light desktop theme, as COLORREF values.
constexpr int kSysColorCount = 31;
// Indexed by system-colour index, as GetSysColor and GetSysColorBrush read it.
constexpr std::array<COLORREF, kSysColorCount> kSysColors = {
    RGB(200, 200, 200),  // 0 scroll bar
    RGB(0, 99, 177),     // 1 desktop
    RGB(153, 180, 209),  // 2 active caption
    RGB(191, 205, 219),  // 3 inactive caption
    RGB(240, 240, 240),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(100, 100, 100),  // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(0, 0, 0),        // 9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 app workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3D dark shadow
    RGB(227, 227, 227),  // 22 3D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 unused
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 gradient active caption
    RGB(215, 228, 242),  // 28 gradient inactive caption
    RGB(0, 120, 215),    // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

// One brush per system colour, made on first request; a slot is null until then.
std::array<HBRUSH, kSysColorCount>& sysBrushes() {
    static std::array<HBRUSH, kSysColorCount> b{};
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stock objects and defaults
// ---------------------------------------------------------------------------

HPEN StockPen(int index) {
    // The index is not checked; it must be one of the slots stock() fills.
    return static_cast<HPEN>(stock().objects[index]);
}
HBRUSH StockBrush(int index) {
    return static_cast<HBRUSH>(stock().objects[index]);
}
HFONT StockFont(int index) {
    return static_cast<HFONT>(stock().objects[index]);
}
HBITMAP DefaultBitmap() {
    return static_cast<HBITMAP>(stock().defaultBitmap);
}

Pen* CurrentPen(Dc* dc) {
    // A handle that no longer resolves, or that resolves to an object of another kind, falls back
    // to the black stock pen.
    if (auto* p = static_cast<Pen*>(FindAnyObject(dc->pen)); p && p->kind == Kind::Pen) return p;
    return static_cast<Pen*>(FindAnyObject(StockPen(BLACK_PEN)));
}

// The same rule applies, with the white stock brush as the default.
Brush* CurrentBrush(Dc* dc) {
    if (auto* b = static_cast<Brush*>(FindAnyObject(dc->brush)); b && b->kind == Kind::Brush) return b;
    return static_cast<Brush*>(FindAnyObject(StockBrush(WHITE_BRUSH)));
}

// The same rule applies, with the system stock font as the default.
Font* CurrentFont(Dc* dc) {
    if (auto* f = static_cast<Font*>(FindAnyObject(dc->font)); f && f->kind == Kind::Font) return f;
    return static_cast<Font*>(FindAnyObject(StockFont(SYSTEM_FONT)));
}

// Window DCs have no bitmap. A memory DC whose bitmap is gone falls back to the 1 x 1 default.
Bitmap* CurrentBitmap(Dc* dc) {
    if (!dc->memory) return nullptr;
    if (auto* b = static_cast<Bitmap*>(FindAnyObject(dc->bitmap)); b && b->kind == Kind::Bitmap) return b;
    return static_cast<Bitmap*>(FindAnyObject(DefaultBitmap()));
}

// Values 1 through 31 are read as a system-colour index plus one; 6, for example, gives index 5,
// the white window colour. Any other value must be a live brush handle.
Brush* ResolveBrush(HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= kSysColorCount)
        return static_cast<Brush*>(FindAnyObject(GetSysColorBrush(value - 1)));
    return Find<Brush>(brush, Kind::Brush);
}

// Copies a bitmap's pixels as ARGB with alpha forced to 0xFF and reports its size. Any output
// pointer may be null to skip that output. Returns false when the handle is not a live bitmap.
bool BitmapPixels(HBITMAP bitmap, std::vector<std::uint32_t>* argb, int* width, int* height) {
    auto* b = Find<Bitmap>(bitmap, Kind::Bitmap);
    if (!b) return false;
    if (argb) {
        argb->resize(b->surface.pixels.size());
        std::transform(b->surface.pixels.begin(), b->surface.pixels.end(), argb->begin(),
                       [](std::uint32_t p) { return p | 0xFF000000u; });
    }
    if (width) *width = b->surface.width;
    if (height) *height = b->surface.height;
    return true;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// ---------------------------------------------------------------------------
// Object creation
// ---------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color) {
    // Styles outside the PS_SOLID to PS_NULL range fail with ERROR_INVALID_PARAMETER.
    if (style < PS_SOLID || style > PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto p = std::make_unique<Pen>();
    p->style = style;
    // Widths of zero or less become one pixel, and widths above 1000 become 1000.
    p->width = std::clamp(width, 1, 1000);
    // The top byte of the COLORREF is dropped, so only the colour bytes are kept.
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(AddObject(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<Brush>();
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(AddObject(std::move(b)));
}

HGDIOBJ GetStockObject(int index) {
    // Out-of-range indices and indices with no stock object fail alike.
    if (index < 0 || index >= static_cast<int>(stock().objects.size()) || !stock().objects[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return stock().objects[index];
}

DWORD GetSysColor(int index) {
    // Out-of-range indices return black without setting an error.
    if (index < 0 || index >= kSysColorCount) return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= kSysColorCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBRUSH& slot = sysBrushes()[index];
    // Made on first request and kept. MakeStockBrush marks it permanent, so DeleteObject never
    // removes it.
    if (!slot) slot = static_cast<HBRUSH>(MakeStockBrush(false, kSysColors[index]));
    return slot;
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->logFont = *font;
    // The last face-name slot is forced to zero so the name is always terminated; a full-length
    // name loses its last character.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    // Zero-initialised, so unset fields are zero and the face name ends terminated.
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // These flags are normalised to 0 or 1.
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = underline ? 1 : 0;
    lf.lfStrikeOut = strikeOut ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) {
        // At most LF_FACESIZE - 1 characters are copied. A null faceName leaves the name empty,
        // which SubstituteFace maps to the fallback family.
        for (int i = 0; i < LF_FACESIZE - 1 && faceName[i]; ++i)
            lf.lfFaceName[i] = faceName[i];
    }
    return CreateFontIndirectW(&lf);
}

namespace {

// The shared bitmap constructor. It rejects non-positive sizes and sizes above kMaxBitmapPixels,
// and otherwise registers a zero-filled, black bitmap.
HBITMAP NewBitmap(int width, int height, bool mono) {
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The product is computed in 64 bits so that large sides cannot overflow int. For example,
    // 10000 x 10000 is 100,000,000 pixels, over the 67,108,864 limit, and fails with
    // ERROR_NOT_ENOUGH_MEMORY.
    if (static_cast<long long>(width) * height > kMaxBitmapPixels) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->mono = mono;
    b->surface.Resize(width, height);
    return static_cast<HBITMAP>(AddObject(std::move(b)));
}

}  // namespace

namespace platform::gdi {
// Used by the image loader: a colour bitmap from 0x00RRGGBB pixels.
HBITMAP MakeColorBitmap(int width, int height, std::vector<std::uint32_t> pixels, bool dibSection) {
    HBITMAP h = NewBitmap(width, height, false);
    if (!h) return nullptr;
    auto* b = Find<Bitmap>(h, Kind::Bitmap);
    // The caller must pass exactly width * height pixels; they replace the zeroed surface with no
    // size check.
    b->surface.pixels = std::move(pixels);
    b->dibSection = dibSection;
    return h;
}
}  // namespace platform::gdi

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Only single-plane bitmaps of 1 or 32 bits per pixel are accepted.
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const bool mono = bitsPerPixel == 1;
    HBITMAP h = NewBitmap(width, height, mono);
    // A null bits pointer keeps the zeroed, black pixels.
    if (!h || !bits) return h;
    auto* b = Find<Bitmap>(h, Kind::Bitmap);
    const auto* src = static_cast<const unsigned char*>(bits);
    if (mono) {
        // Rows of bits, most significant first, each row padded to 16 bits.
        const std::size_t stride = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool set = (src[y * stride + x / 8] >> (7 - x % 8)) & 1;
                // A set bit becomes white and a clear bit black, following the monochrome
                // convention in Bitmap.
                b->surface.pixels[static_cast<std::size_t>(y) * width + x] = set ? 0xFFFFFFu : 0u;
            }
        }
    } else {
        // Blue, green, red, unused: one 32-bit little-endian 0x00RRGGBB each.
        for (std::size_t i = 0; i < b->surface.pixels.size(); ++i) {
            std::uint32_t v;
            // memcpy reads each pixel without assuming the caller's buffer is aligned.
            std::memcpy(&v, src + i * 4, 4);
            b->surface.pixels[i] = v & 0xFFFFFFu;
        }
    }
    return h;
}

// A null hdc makes a colour bitmap. An hdc that is not a live DC fails, with the error FindDc
// records.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    bool mono = false;
    if (hdc) {
        Dc* dc = FindDc(hdc);
        if (!dc) return nullptr;
        // As the system does: a memory DC makes bitmaps like the one it holds,
        // so one still holding its 1 x 1 default makes monochrome bitmaps.
        if (dc->memory) mono = CurrentBitmap(dc)->mono;
    }
    return NewBitmap(width, height, mono);
}

// ---------------------------------------------------------------------------
// Selection and deletion
// ---------------------------------------------------------------------------

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    // Returns the handle previously selected of the same kind, so the caller can restore it, or
    // null on failure.
    Dc* dc = FindDc(hdc);
    if (!dc) return nullptr;
    Object* o = FindAnyObject(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    switch (o->kind) {
        case Kind::Pen: {
            // If the previous pen has been deleted, the stock default is returned instead, so
            // restoring never reselects a dead handle. Brushes and fonts below follow the same
            // rule.
            HGDIOBJ previous = static_cast<HGDIOBJ>(FindAnyObject(dc->pen) ? dc->pen : StockPen(BLACK_PEN));
            dc->pen = static_cast<HPEN>(object);
            return previous;
        }
        case Kind::Brush: {
            HGDIOBJ previous =
                static_cast<HGDIOBJ>(FindAnyObject(dc->brush) ? dc->brush : StockBrush(WHITE_BRUSH));
            dc->brush = static_cast<HBRUSH>(object);
            return previous;
        }
        case Kind::Font: {
            HGDIOBJ previous =
                static_cast<HGDIOBJ>(FindAnyObject(dc->font) ? dc->font : StockFont(SYSTEM_FONT));
            dc->font = static_cast<HFONT>(object);
            return previous;
        }
        case Kind::Bitmap: {
            // Bitmaps can be selected only into memory DCs.
            if (!dc->memory) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            auto* b = static_cast<Bitmap*>(o);
            const bool isDefault = object == DefaultBitmap();
            // The default bitmap may be in many DCs at once. Any other bitmap fails only when a
            // different DC that still exists holds it. A bitmap still recorded against a deleted
            // DC can be taken over, and reselecting into the same DC succeeds.
            if (!isDefault && b->selectedInto && b->selectedInto != hdc && FindAnyObject(b->selectedInto)) {
                SetLastError(ERROR_INVALID_PARAMETER);  // a bitmap is selected into one DC at a time
                return nullptr;
            }
            HBITMAP previous = FindAnyObject(dc->bitmap) ? dc->bitmap : DefaultBitmap();
            // The outgoing bitmap is released only if it is recorded against this DC, so a record
            // it holds for another DC is left alone.
            if (auto* old = static_cast<Bitmap*>(FindAnyObject(previous)); old && old->selectedInto == hdc) {
                old->selectedInto = nullptr;
            }
            dc->bitmap = static_cast<HBITMAP>(object);
            // The default bitmap is never marked as held.
            if (!isDefault) b->selectedInto = hdc;
            return previous;
        }
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
    }
}

// Removes pens, brushes, fonts and bitmaps that are not permanent. A DC that still selects a
// removed object falls back to its default on next use.
BOOL DeleteObject(HGDIOBJ object) {
    Object* o = FindAnyObject(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (o->kind) {
        case Kind::Pen:
        case Kind::Brush:
        case Kind::Font:
        case Kind::Bitmap:
            // Stock objects and system-colour brushes stay; deleting them is harmless.
            if (o->permanent) return TRUE;
            return RemoveObject(object) ? TRUE : FALSE;
        // Icons and cursors return FALSE without setting an error.
        case Kind::Icon:
        case Kind::Cursor:
            // Not graphics objects: left alone and usable (DestroyIcon owns them).
            return FALSE;
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
    }
}

// Copies the object's description into buffer and returns the bytes written. Fonts give their
// LOGFONTW, bitmaps a BITMAP, and pens and brushes local structs laid out like LOGPEN and
// LOGBRUSH.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    Object* o = FindAnyObject(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null buffer returns the full size needed. A size of zero or less writes nothing and
    // returns 0. Otherwise at most size bytes are copied, so a short buffer gets a truncated copy.
    auto give = [&](const void* data, int bytes) {
        if (!buffer) return bytes;
        if (size <= 0) return 0;
        const int n = std::min(size, bytes);
        std::memcpy(buffer, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
        case Kind::Font:
            return give(&static_cast<Font*>(o)->logFont, static_cast<int>(sizeof(LOGFONTW)));
        case Kind::Bitmap: {
            auto* b = static_cast<Bitmap*>(o);
            BITMAP bm{};
            bm.bmType = 0;
            bm.bmWidth = b->surface.width;
            bm.bmHeight = b->surface.height;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = b->mono ? 1 : 32;
            // Monochrome rows use the same 16-bit padding CreateBitmap reads, e.g. 4 bytes for
            // width 20. Colour rows take 4 bytes per pixel.
            bm.bmWidthBytes = b->mono ? ((b->surface.width + 15) / 16) * 2 : b->surface.width * 4;
            // Only DIB sections expose their pixels, as a pointer into the surface's own storage.
            bm.bmBits = b->dibSection ? b->surface.pixels.data() : nullptr;
            return give(&bm, static_cast<int>(sizeof(BITMAP)));
        }
        case Kind::Pen: {
            auto* p = static_cast<Pen*>(o);
            struct {
                UINT style;
                POINT width;
                COLORREF color;
            } lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
            return give(&lp, static_cast<int>(sizeof(lp)));
        }
        case Kind::Brush: {
            auto* b = static_cast<Brush*>(o);
            struct {
                UINT style;
                COLORREF color;
                ULONG_PTR hatch;
            } lb{b->hollow ? 1u : 0u, b->color, 0};
            return give(&lb, static_cast<int>(sizeof(lb)));
        }
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
    }
}

// Maps an object's kind to its OBJ_ constant, telling memory DCs from window DCs. Other kinds and
// dead handles return 0 with ERROR_INVALID_HANDLE.
DWORD GetObjectType(HGDIOBJ object) {
    Object* o = FindAnyObject(object);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->kind) {
        case Kind::Pen:
            return OBJ_PEN;
        case Kind::Brush:
            return OBJ_BRUSH;
        case Kind::Font:
            return OBJ_FONT;
        case Kind::Bitmap:
            return OBJ_BITMAP;
        case Kind::Dc:
            return static_cast<Dc*>(o)->memory ? OBJ_MEMDC : OBJ_DC;
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
    }
}
