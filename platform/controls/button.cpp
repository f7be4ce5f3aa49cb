// The system "Button" class: push buttons with a raised 3-D face, and
// owner-drawn buttons whose parent paints the face (WM_CTLCOLORBTN, then
// WM_DRAWITEM with the same device context). A press and release inside the
// button, the space bar, or BM_CLICK sends BN_CLICKED to the parent.

#include "platform/controls/controls_internal.h"
#include "platform/wm/frame_draw.h"

namespace platform::controls {
namespace {

// Per-window state, created by States::Of on the first message and dropped at WM_NCDESTROY.
// mouseDown and pressed differ while a held button is dragged outside: mouseDown stays true and
// pressed goes false, so the release does not click.
struct ButtonState {
    HFONT font = nullptr;
    bool mouseDown = false;  // the left button went down here and is held (capture)
    bool pressed = false;    // drawn pushed: held with the pointer inside, or the space bar
    // Set only by a space key-down while the mouse is not held. A space key-up clicks only when
    // this is set, so a release whose press went to another window does nothing.
    bool spaceDown = false;
};

using States = WindowStates<ButtonState>;

// The style's type bits. They choose between the system face and owner drawing, the dialog code,
// and what a double-click does.
DWORD ButtonType(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

// Repaints only when the drawn state actually changes, so a stream of WM_MOUSEMOVE inside the
// button causes no repaints.
void SetPressed(HWND hwnd, ButtonState& s, bool pressed) {
    if (s.pressed == pressed) return;
    s.pressed = pressed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A disabled button never notifies, whether the click came from the mouse, the space bar or
// BM_CLICK.
void Click(HWND hwnd) {
    if (!IsWindowEnabled(hwnd)) return;
    NotifyParent(hwnd, BN_CLICKED);
}

// Painted in layers: the face colour, an optional one-pixel outline, then a flat shadow frame
// (pressed) or a raised edge, then the caption and the focus rectangle.
void PaintSystemFace(HWND hwnd, const ButtonState& s, HDC dc, const RECT& rc) {
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool focused = GetFocus() == hwnd;
    FillSys(dc, rc, COLOR_BTNFACE);
    RECT face = rc;
    if (ButtonType(hwnd) == BS_DEFPUSHBUTTON || (focused && enabled)) {
        // The default button carries a dark outline around its edges.
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        // The edges are drawn inside the outline; for example, a face of 0,0,75,23 becomes
        // 1,1,74,22.
        face = {face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
    }
    if (s.pressed) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        DrawRaisedEdge(dc, face);
    }
    RECT text = face;
    // Pressed text shifts one pixel down-right, so the caption appears to sink with the face.
    if (s.pressed) text = Offset(text, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    const std::u16string caption = WindowText(hwnd);
    if (enabled) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawAccessText(dc, caption, text, DT_CENTER);
    } else {
        // Embossed grey: a highlight copy one pixel down-right under the grey text.
        RECT shadow = text;
        shadow = Offset(shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawAccessText(dc, caption, shadow, DT_CENTER);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawAccessText(dc, caption, text, DT_CENTER);
    }
    if (focused) {
        // Inset 3 pixels from the face; with the outline, a face of 1,1,74,22 gives a focus
        // rectangle of 4,4,71,19.
        RECT focus{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

// The default font and colours are set before WM_CTLCOLORBTN, so whatever the parent changes
// overrides them. The brush it returns is not used. The old font is restored before EndPaint.
void Paint(HWND hwnd, ButtonState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT rc{};
    GetClientRect(hwnd, &rc);
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : DefaultGuiFont());
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    HWND parent = GetParent(hwnd);
    // The parent may choose the colours; for an owner-drawn button they stay
    // in the device context for the face painter.
    if (parent)
        SendMessageW(parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
    // The owner-draw item carries the pressed, focus and disabled states, the same DC and the
    // whole client rectangle, and always ODA_DRAWENTIRE.
    if (ButtonType(hwnd) == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        if (s.pressed) item.itemState |= ODS_SELECTED;
        if (GetFocus() == hwnd) item.itemState |= ODS_FOCUS;
        if (!IsWindowEnabled(hwnd)) item.itemState |= ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = rc;
        if (parent) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    } else {
        PaintSystemFace(hwnd, s, dc, rc);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// WM_NCDESTROY returns before States::Of runs. Otherwise the state just forgotten would be created
// again.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCDESTROY) {
        States::Forget(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    ButtonState& s = States::Of(hwnd);
    switch (msg) {
        case WM_GETDLGCODE:
            // Tells the dialog manager whether this button is the default push button.
            return DLGC_BUTTON |
                   (ButtonType(hwnd) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case WM_SETFONT:
            s.font = reinterpret_cast<HFONT>(wParam);
            // The low word of lParam is the redraw flag.
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case WM_SETTEXT: {
            // The default procedure stores the text first, because the face reads its caption back
            // through WindowText.
            const LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
            InvalidateRect(hwnd, nullptr, FALSE);
            return r;
        }
        case WM_ENABLE:
            // Disabling cancels any press in progress and releases the capture, so the later
            // mouse-up or key-up sends no click. Enabling only repaints.
            if (!wParam) {
                s.spaceDown = false;
                if (s.mouseDown && GetCapture() == hwnd) ReleaseCapture();
                s.mouseDown = false;
                s.pressed = false;
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_KILLFOCUS:
            // Losing focus cancels a press the same way and removes the focus rectangle.
            s.spaceDown = false;
            if (s.mouseDown && GetCapture() == hwnd) ReleaseCapture();
            s.mouseDown = false;
            s.pressed = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDBLCLK:
            // Only owner-drawn buttons report BN_DOUBLECLICKED. The others treat the second click
            // as an ordinary press.
            if (ButtonType(hwnd) == BS_OWNERDRAW) {
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Capture keeps WM_MOUSEMOVE and WM_LBUTTONUP coming even after the pointer leaves the
            // button.
            SetCapture(hwnd);
            s.mouseDown = true;
            SetPressed(hwnd, s, true);
            return 0;
        case WM_MOUSEMOVE:
            if (s.mouseDown) {
                RECT rc{};
                GetClientRect(hwnd, &rc);
                // Dragging out draws the face raised, and dragging back in draws it pushed again.
                SetPressed(hwnd, s, Contains(rc, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!s.mouseDown) return 0;
            // Read before SetPressed clears it. mouseDown is cleared before ReleaseCapture, so the
            // WM_CAPTURECHANGED that ReleaseCapture sends does nothing more.
            const bool inside = s.pressed;
            s.mouseDown = false;
            SetPressed(hwnd, s, false);
            if (GetCapture() == hwnd) ReleaseCapture();
            if (inside) Click(hwnd);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Capture lost to another window ends the press without a click.
            if (s.mouseDown) {
                s.mouseDown = false;
                SetPressed(hwnd, s, false);
            }
            return 0;
        case WM_KEYDOWN:
            // Space is ignored while the mouse holds the button. Auto-repeated key-downs only set
            // the same state again.
            if (wParam == VK_SPACE && !s.mouseDown) {
                s.spaceDown = true;
                SetPressed(hwnd, s, true);
                return 0;
            }
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE && s.spaceDown) {
                s.spaceDown = false;
                SetPressed(hwnd, s, false);
                Click(hwnd);
                return 0;
            }
            break;
        case BM_CLICK:
            Click(hwnd);
            return 0;
        case BM_GETSTATE:
            // Only the pushed and focus bits are reported.
            return (s.pressed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
        case BM_SETSTATE:
            // Changes only the drawn state; no click is sent.
            SetPressed(hwnd, s, wParam != 0);
            return 0;
        case BM_SETSTYLE: {
            // Replaces just the type bits and keeps every other style bit.
            const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
            SetWindowLongW(
                hwnd, GWL_STYLE,
                static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK)));
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the face covers the whole client area
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS makes WM_LBUTTONDBLCLK arrive; without it, a double-click comes as two presses.
void RegisterButtonClass() {
    RegisterControlClass(u"Button", ButtonProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
