// DefWindowProcW: what every window gets for the messages its own procedure
// passes on: closing, painting, background, cursor, hit testing, text, font,
// icon, control colours, the system close command, the menu keyboard and the
// non-client presses on the menu bar and the scroll bar.
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/wm/frame.h"
#include "platform/wm/wm_internal.h"
#include "platform/wm/wm_state.h"

namespace platform::wm {
// Supplies the brush that WM_ERASEBKGND below fills the client area with; a null brush makes that
// case fill nothing and return 0.
HBRUSH ClassBackground(Window* w);
}

using namespace platform;
using namespace platform::wm;

namespace {

// Converts the screen point in lp to window-relative coordinates and tests the areas in order, so
// the first match wins. Example: window origin (100,50) and point (130,60) give in = (30,10). A
// point outside the whole window is HTNOWHERE, and any part that is not client, menu bar or
// vertical scroll bar counts as HTBORDER.
LRESULT HitTest(Window* w, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    POINT o = WindowOriginScreen(w);
    POINT in{p.x - o.x, p.y - o.y};
    if (!Contains(RECT{0, 0, w->Width(), w->Height()}, in)) return HTNOWHERE;
    if (Contains(ClientRectInWindow(w), in)) return HTCLIENT;
    if (Contains(MenuBarRect(w->self), in)) return HTMENU;
    if (Contains(VerticalScrollBarRect(w->self), in)) return HTVSCROLL;
    return HTBORDER;
}

// The menu belongs to the top-level window, so a key that arrives at a child still opens the
// frame's menu; nothing happens when that root has no menu.
void OpenMenuFromKeyboard(HWND hwnd, WCHAR key) {
    Window* top = Root(Peek(hwnd));
    if (top && top->menu) TrackMenuFromKeyboard(top->self, top->menu, key);
}

}  // namespace

// An unknown handle gets 0, and so does any message not handled here.
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    switch (msg) {
        // Returning TRUE lets window creation go on.
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_CANCELMODE:
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        // Even a window that draws nothing goes through the BeginPaint/EndPaint pair, which ends a
        // paint request in the Win32 model.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH b = ClassBackground(w);
            // With no class brush the result is 0, so the window's own code can see that nothing
            // was erased.
            if (!b) return 0;
            // The rectangle is in client coordinates, so it starts at 0,0 and covers the client
            // size.
            RECT r{0, 0, ClientWidth(w), ClientHeight(w)};
            FillRect(reinterpret_cast<HDC>(wParam), &r, b);
            return 1;
        }
        case WM_SETCURSOR: {
            // A child first lets its parent choose; a TRUE from the parent ends the matter.
            if (w->IsChild() && SendMessageW(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            // The parent's handler may have destroyed this window, so the pointer is looked up
            // again.
            if (!(w = Peek(hwnd))) return FALSE;
            // The hit-test code is in the low word of lParam. Only HTCLIENT uses the class cursor;
            // every other area gets the arrow.
            const WORD hit = LOWORD(static_cast<std::uintptr_t>(lParam));
            if (hit == HTCLIENT && w->cls->cursor)
                SetCursor(w->cls->cursor);
            else
                SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return FALSE;
        }
        case WM_NCHITTEST:
            return HitTest(w, lParam);
        case WM_SETTEXT: {
            w->text = FromWide(reinterpret_cast<LPCWSTR>(lParam));
            // Only top-level windows have a host window, so only their text becomes the host
            // title, converted to UTF-8.
            if (!w->IsChild()) host::CurrentHost().SetTitle(w->hostId, Utf16ToUtf8(w->text));
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buf = reinterpret_cast<WCHAR*>(lParam);
            const int max = static_cast<int>(wParam);
            if (!buf || max <= 0) return 0;
            // At most max-1 characters are copied so the terminator fits. Example: text "Hello"
            // with max 4 gives n = 3, buffer "Hel" plus 0, return 3.
            const int n = std::min<int>(static_cast<int>(w->text.size()), max - 1);
            std::copy_n(w->text.data(), n, buf);
            buf[n] = 0;
            return n;
        }
        case WM_GETTEXTLENGTH:
            // The length excludes the terminator, in the same units WM_GETTEXT copies.
            return static_cast<LRESULT>(w->text.size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            // A nonzero low word of lParam asks for a redraw: the whole client area is invalidated
            // with erasing.
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateClient(w, nullptr, true);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_SETICON: {
            HICON icon = reinterpret_cast<HICON>(lParam);
            // ICON_BIG selects iconBig; any other wParam value selects iconSmall. The previous
            // handle of that slot is returned.
            HICON old = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
            (wParam == ICON_BIG ? w->iconBig : w->iconSmall) = icon;
            if (!w->IsChild() && icon) {
                std::vector<std::uint32_t> argb;
                int iw = 0, ih = 0;
                // The handle is read as an icon first and then as a bitmap. If neither yields
                // pixels, or the icon is null, the host icon stays as it was.
                if (gdi::IconPixels(icon, &argb, &iw, &ih) ||
                    gdi::BitmapPixels(reinterpret_cast<HBITMAP>(icon), &argb, &iw, &ih))
                    host::CurrentHost().SetIcon(w->hostId, argb, iw, ih);
            }
            return reinterpret_cast<LRESULT>(old);
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLORSCROLLBAR: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            // Edits and list boxes get the window background; every other control kind gets the
            // button face. Only WM_CTLCOLORBTN gets the button text colour.
            const int back =
                (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_BTNFACE;
            SetTextColor(dc, GetSysColor(msg == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(back));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
        }
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before matching.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // The close is ignored while EnabledChain reports the window as disabled;
                    // otherwise the root window receives WM_CLOSE.
                    if (!EnabledChain(w)) return 0;
                    SendMessageW(Root(w)->self, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(Root(w)->self, SW_MINIMIZE);
                    return 0;
                case SC_KEYMENU:
                    OpenMenuFromKeyboard(hwnd, static_cast<WCHAR>(lParam));
                    return 0;
                default:
                    return 0;
            }
        case WM_SYSKEYDOWN:
            // Bit 29 of lParam is set when Alt is held, so Alt+F4 closes the root window and plain
            // F10 opens its menu with key 0.
            if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & (1 << 29))) {
                SendMessageW(Root(w)->self, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (wParam == static_cast<WPARAM>(VK_F10)) {
                SendMessageW(Root(w)->self, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSKEYUP:
            // Releasing Alt opens the menu only when altTap is set. The flag is cleared first so
            // one tap opens the menu once.
            if (wParam == static_cast<WPARAM>(VK_MENU) && WmState().altTap) {
                WmState().altTap = false;
                SendMessageW(Root(w)->self, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSCHAR:
            // The character travels in lParam of SC_KEYMENU and reaches OpenMenuFromKeyboard as
            // the key.
            SendMessageW(Root(w)->self, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
            return 0;
        case WM_NCLBUTTONDOWN: {
            POINT o = WindowOriginScreen(w);
            // The point is made window-relative the same way HitTest does it, and wParam carries
            // the hit code.
            POINT pt{GET_X_LPARAM(lParam) - o.x, GET_Y_LPARAM(lParam) - o.y};
            if (wParam == static_cast<WPARAM>(HTMENU) && w->menu)
                TrackMenuFromMouse(hwnd, w->menu, pt);
            else if (wParam == static_cast<WPARAM>(HTVSCROLL))
                TrackScrollBar(hwnd, pt);
            return 0;
        }
        case WM_MOUSEWHEEL:
            // The wheel bubbles up through the parents; a top-level window drops it.
            if (w->IsChild()) return SendMessageW(w->parent, msg, wParam, lParam);
            return 0;
        case WM_ACTIVATE:
            // When a non-minimized top-level window is activated and focus lies outside it, focus
            // returns to lastFocus. Activate saves lastFocus on deactivation. If that window no
            // longer exists or is no longer inside this window, the window itself takes focus.
            if (LOWORD(wParam) != WA_INACTIVE && !w->IsChild() && !w->minimized) {
                HWND f = GetFocus();
                if (!f || !IsDescendant(hwnd, f)) {
                    HWND restore = w->lastFocus;
                    SetFocus(Peek(restore) && IsDescendant(hwnd, restore) ? restore : hwnd);
                }
            }
            return 0;
        default:
            return 0;
    }
}
