// The system "static" class: a line of text (SS_LEFT, SS_CENTER, SS_RIGHT)
// coloured through the parent's WM_CTLCOLORSTATIC answer, or a bitmap
// (SS_BITMAP, STM_SETIMAGE) drawn at its own size. Without SS_NOTIFY the
// control is transparent to the mouse; with it a click sends STN_CLICKED.

#include "platform/controls/controls_internal.h"
#include "platform/wm/frame_draw.h"
#include "platform/wm/menu_model.h"

namespace platform::controls {
namespace {

// Per-window state of one static control; a null font makes Paint use DefaultGuiFont().
struct StaticState {
    HFONT font = nullptr;
    HANDLE image = nullptr;  // not owned: the caller keeps and deletes it
};

using States = WindowStates<StaticState>;

DWORD Style(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}

// The default colours are set before WM_CTLCOLORSTATIC is sent, so a parent can override them on
// the same DC. A null brush from the parent, or having no parent, falls back to the button-face
// brush.
void Paint(HWND hwnd, StaticState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : DefaultGuiFont());
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(hwnd)) {
        brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(hwnd)));
    }
    if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
    const DWORD style = Style(hwnd);
    // A bitmap is drawn at its own size from the client origin, never stretched. With no image, or
    // when GetObjectW cannot describe it, the whole client area gets the background.
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        BITMAP info{};
        if (s.image && GetObjectW(s.image, sizeof(info), &info) != 0) {
            // Only the area the bitmap leaves free gets the background.
            RECT right{info.bmWidth, 0, rc.right, rc.bottom};
            // The lower strip stops at the narrower of bitmap and client width. For a 100x50
            // client and a 60x30 bitmap, the right strip is 60..100 by 0..50 and the lower one
            // 0..60 by 30..50.
            RECT below{0, info.bmHeight, info.bmWidth < rc.right ? info.bmWidth : rc.right, rc.bottom};
            if (right.left < right.right) FillRect(dc, &right, brush);
            if (below.top < below.bottom) FillRect(dc, &below, brush);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ oldBitmap = SelectObject(memory, s.image);
            BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, oldBitmap);
            DeleteDC(memory);
        } else {
            FillRect(dc, &rc, brush);
        }
    } else {
        FillRect(dc, &rc, brush);
        // A disabled control draws in gray text even when the parent chose a colour.
        if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        // Only SS_CENTER and SS_RIGHT add an alignment flag; SS_LEFT and every other type keep
        // DrawText's left default.
        UINT format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
        if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
        if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
        // Access marks are stripped here and DT_NOPREFIX is set, so an ampersand in the stripped
        // text is drawn as it stands.
        const std::u16string text = StripAccessMarks(WindowText(hwnd), nullptr);
        if (!text.empty()) DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rc, format);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The state is dropped on the last message, before States::Of could be reached for a dying
    // window.
    if (msg == WM_NCDESTROY) {
        States::Forget(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    StaticState& s = States::Of(hwnd);
    switch (msg) {
        case WM_NCHITTEST:
            // Without SS_NOTIFY the hit test answers HTTRANSPARENT, so mouse input goes to the
            // window beneath.
            if (!(Style(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
            break;
        case WM_LBUTTONDOWN:
            if (Style(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
            // Clicks are swallowed whether or not a notification was sent.
            return 0;
        case WM_LBUTTONDBLCLK:
            if (Style(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_SETFONT:
            // Only the handle is kept; the control never deletes the font. It repaints only when
            // the low word of lParam asks for a redraw.
            s.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_SETTEXT: {
            // The default procedure stores the text first; the repaint then draws the new text.
            const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case STM_SETIMAGE: {
            // Other image types leave the stored bitmap as it is and return 0.
            if (wParam != IMAGE_BITMAP) return 0;
            HANDLE previous = s.image;
            s.image = reinterpret_cast<HANDLE>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            // The previous bitmap goes back to the caller, who owns it and may delete it.
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETIMAGE:
            return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s.image) : 0;
        case WM_ERASEBKGND:
            return 1;  // painting fills the whole client area
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK, and with it STN_DBLCLK, arrive.
    RegisterControlClass(u"static", StaticProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
