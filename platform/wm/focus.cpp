// Focus, activation and the foreground window, mouse capture, keyboard
// state, hover/leave tracking, the cursor, and the dialog manager's keyboard
// navigation (GetNextDlgTabItem, IsDialogMessageW).
#include <algorithm>

#include "platform/gdi/surface.h"
#include "platform/wm/wm_internal.h"
#include "platform/wm/wm_state.h"

namespace platform::wm {

// Does nothing if top is already active. The old window's focused descendant is saved first,
// because the deactivation below clears the focus.
void Activate(HWND top, WORD how, bool fromHost) {
    State& s = WmState();
    if (top == s.active) return;
    HWND old = s.active;
    if (Window* ow = Peek(old)) {
        if (s.focus && IsDescendant(old, s.focus)) ow->lastFocus = s.focus;
    }
    s.active = top;
    if (top) {
        auto& list = s.topLevels;
        // Moves top to the front of topLevels; WindowFromPoint scans from the front. The host is
        // asked to raise the window only when the change did not come from the host.
        list.erase(std::remove(list.begin(), list.end(), top), list.end());
        list.insert(list.begin(), top);
        if (!fromHost) host::CurrentHost().Raise(Peek(top)->hostId);
    }
    if (Peek(old)) {
        // A window that loses the activation gives up what it tracks with the
        // mouse held (a menu, a scroll-bar arrow). Posted, so that a modal
        // loop waiting for input wakes up to it.
        if (s.capture && IsDescendant(old, s.capture)) PostMessageW(s.capture, WM_CANCELMODE, 0, 0);
        // s.focus is cleared before WM_KILLFOCUS is sent, so the handler already sees no focus.
        if (s.focus && IsDescendant(old, s.focus)) {
            HWND f = s.focus;
            s.focus = nullptr;
            SendMessageW(f, WM_KILLFOCUS, 0, 0);
        }
        SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    }
    // The sends above can change the active window or destroy top, so WM_ACTIVATE goes out only if
    // top is still alive and active. It carries old, or null if old is gone.
    if (top && Peek(top) && s.active == top)
        SendMessageW(top, WM_ACTIVATE, how, reinterpret_cast<LPARAM>(Peek(old) ? old : nullptr));
}

// Picks the owner of the departing window first, then the first usable window in topLevels.
void ActivateNextAfter(HWND gone) {
    State& s = WmState();
    HWND next = nullptr;
    Window* g = Peek(gone);
    HWND owner = g ? g->owner : nullptr;
    auto usable = [&](HWND h) {
        Window* w = Peek(h);
        return w && h != gone && !w->destroying && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
               !w->minimized;
    };
    if (owner && usable(owner)) next = owner;
    for (HWND t : s.topLevels)
        if (!next && usable(t)) next = t;
    // Clearing active here means the departing window gets no deactivation messages from Activate.
    // It also keeps Activate from returning early when next is that window's replacement.
    if (s.active == gone) s.active = nullptr;
    Activate(next, WA_ACTIVE, false);
}

// Every state handle that names h is cleared, and queued messages for h are dropped, so nothing is
// later delivered to a handle that is gone.
void OnWindowGone(HWND h) {
    State& s = WmState();
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    if (s.implicitCapture == h) s.implicitCapture = nullptr;
    if (s.mouseWindow == h) s.mouseWindow = nullptr;
    if (s.trackWindow == h) s.trackWindow = nullptr;
    if (s.lastPressWindow == h) s.lastPressWindow = nullptr;
    if (s.active == h) s.active = nullptr;
    auto& q = s.queue;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG& m) { return m.hwnd == h; }), q.end());
}

namespace {

// Each child comes before its own children, in child-list order; this is the dialog tab order.
// Example: A with child A1, then B, gives A, A1, B.
void CollectPreOrder(HWND h, std::vector<HWND>* out) {
    Window* w = Peek(h);
    if (!w) return;
    for (HWND c : w->children) {
        out->push_back(c);
        CollectPreOrder(c, out);
    }
}

bool TabStop(HWND h) {
    Window* w = Peek(h);
    return w && (w->style & WS_TABSTOP) && VisibleChain(w) && EnabledChain(w);
}

HWND DefaultButton(HWND dialog) {
    std::vector<HWND> all;
    CollectPreOrder(dialog, &all);
    for (HWND h : all)
        if (Peek(h) && (SendMessageW(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) return h;
    return nullptr;
}

HWND ChildWithId(HWND dialog, int id) {
    std::vector<HWND> all;
    CollectPreOrder(dialog, &all);
    // Matches controls at any depth; the first match in pre-order wins.
    for (HWND h : all)
        if (Window* w = Peek(h); w && w->id == id) return h;
    return nullptr;
}

}  // namespace

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

HWND SetFocus(HWND hwnd) {
    State& s = WmState();
    HWND old = Peek(s.focus) ? s.focus : nullptr;
    // A null hwnd clears the focus and notifies the old holder.
    if (!hwnd) {
        s.focus = nullptr;
        if (old) SendMessageW(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    Window* w = Win(hwnd);
    // Windows being destroyed, and windows whose top-level is disabled, cannot take focus; these
    // cases return null.
    if (!w || w->destroying) return nullptr;
    Window* top = Root(w);
    if (top->style & WS_DISABLED) return nullptr;
    // Activating the root can move focus or destroy hwnd, so the old focus is read again and hwnd
    // is checked again.
    if (s.active != top->self) {
        Activate(top->self, WA_ACTIVE, false);
        old = Peek(s.focus) ? s.focus : nullptr;
        if (!Peek(hwnd)) return old;
    }
    if (old == hwnd) return old;
    s.focus = hwnd;
    // The new focus is stored before WM_KILLFOCUS goes out. WM_SETFOCUS is sent only if no handler
    // changed the focus or destroyed hwnd meanwhile.
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (Peek(hwnd) && s.focus == hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    // Each getter checks the handle with Peek, so a stale handle reads as null. Active and
    // foreground are the same state.
    return Peek(WmState().focus) ? WmState().focus : nullptr;
}
HWND GetForegroundWindow() {
    return Peek(WmState().active) ? WmState().active : nullptr;
}
HWND GetActiveWindow() {
    return GetForegroundWindow();
}

BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    Activate(Root(w)->self, WA_ACTIVE, false);
    return TRUE;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    Window* w = Win(hwnd);
    if (!w) return nullptr;
    Activate(Root(w)->self, WA_ACTIVE, false);
    return old;
}

HWND SetCapture(HWND hwnd) {
    HWND old = Peek(WmState().capture) ? WmState().capture : nullptr;
    if (!Win(hwnd)) return nullptr;
    WmState().capture = hwnd;
    // An explicit capture replaces any implicit one.
    WmState().implicitCapture = nullptr;
    return old;
}

BOOL ReleaseCapture() {
    HWND old = WmState().capture;
    // The capture is cleared before WM_CAPTURECHANGED is sent, and only a window that still exists
    // is told. The result is always TRUE.
    WmState().capture = nullptr;
    if (old && Peek(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return Peek(WmState().capture) ? WmState().capture : nullptr;
}

short GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    // Only the down bit 0x8000 is reported. Keys outside 0..255 read as up.
    return WmState().keys[virtualKey] ? static_cast<short>(0x8000) : 0;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    // A request with cbSize below 16 fails with ERROR_INVALID_PARAMETER.
    if (!request || request->cbSize < 16) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = WmState();
    if (request->dwFlags & TME_CANCEL) {
        // A cancel only affects the window now tracked. Tracking ends once neither hover nor leave
        // is left.
        if (s.trackWindow == request->hwndTrack) {
            if (request->dwFlags & TME_HOVER) s.trackHover = false;
            if (request->dwFlags & TME_LEAVE) s.trackLeave = false;
            if (!s.trackHover && !s.trackLeave) s.trackWindow = nullptr;
        }
        return TRUE;
    }
    if (!Win(request->hwndTrack)) return FALSE;
    if (s.mouseWindow != request->hwndTrack) {
        // The pointer is not over the window: it has already left.
        if (request->dwFlags & TME_LEAVE) PostMessageW(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Tracking a different window resets both flags, so earlier requests do not carry over.
    if (s.trackWindow != request->hwndTrack) s.trackHover = s.trackLeave = false;
    s.trackWindow = request->hwndTrack;
    if (request->dwFlags & TME_HOVER) {
        s.trackHover = true;
        // HOVER_DEFAULT means 400 ms. Example: at NowMs 10000 the hover is due at 10400.
        s.hoverTime = request->dwHoverTime == HOVER_DEFAULT ? 400 : request->dwHoverTime;
        s.hoverDue = host::CurrentHost().NowMs() + s.hoverTime;
    }
    if (request->dwFlags & TME_LEAVE) s.trackLeave = true;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    // Only records the cursor and returns the previous one.
    HCURSOR old = WmState().cursor;
    WmState().cursor = cursor;
    return old;
}

HWND WindowFromPoint(POINT p) {
    // Scans top-level windows from the front, so the first visible window whose rect contains p
    // wins.
    for (HWND t : WmState().topLevels) {
        Window* w = Peek(t);
        if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, p)) continue;
        HWND found = t;
        for (bool deeper = true; deeper;) {
            deeper = false;
            Window* fw = Peek(found);
            POINT co = ClientOriginScreen(fw);
            // The search descends only while p lies in the current window's client area, so a
            // point on a frame returns that window. At each level the first visible child
            // containing p in child order is taken.
            if (!Contains(RECT{co.x, co.y, co.x + ClientWidth(fw), co.y + ClientHeight(fw)}, p)) break;
            for (HWND c : fw->children) {
                Window* cw = Peek(c);
                if (!cw || !(cw->style & WS_VISIBLE)) continue;
                POINT o = WindowOriginScreen(cw);
                if (Contains(RECT{o.x, o.y, o.x + cw->Width(), o.y + cw->Height()}, p)) {
                    found = c;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    }
    return nullptr;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!Win(dialog)) return nullptr;
    std::vector<HWND> all;
    CollectPreOrder(dialog, &all);
    if (all.empty()) return nullptr;
    const int n = static_cast<int>(all.size());
    int pos = -1;
    for (int i = 0; i < n; ++i)
        if (all[i] == control) pos = i;
    const int step = previous ? -1 : 1;
    // pos is the last index holding control. An unknown control starts forward scans at index 0
    // and backward scans at n-1.
    int i = pos < 0 ? (previous ? n : -1) : pos;
    for (int k = 0; k < n; ++k) {
        // The index wraps in both directions. Example: n = 4 and pos = 3 forward gives 0; pos = 0
        // backward gives 3. The n steps visit each item once, so control itself is checked last.
        i = ((i + step) % n + n) % n;
        if (TabStop(all[i])) return all[i];
    }
    return nullptr;
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    // Only messages for the dialog's descendants are handled; anything else returns FALSE for
    // normal dispatch.
    if (!msg || !Peek(dialog) || !msg->hwnd || !IsDescendant(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        const int vk = static_cast<int>(msg->wParam);
        HWND focus = GetFocus();
        // When the focus is outside the dialog, navigation starts from the control the key was
        // sent to.
        if (!focus || !IsDescendant(dialog, focus)) focus = msg->hwnd;
        const LRESULT code =
            SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // The WM_GETDLGCODE handler may destroy the dialog; the key is then taken as handled
        // without being dispatched.
        if (!Peek(dialog)) return TRUE;
        const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        switch (vk) {
            case VK_TAB:
                if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
                // Shift reverses the direction. A control that reports DLGC_HASSETSEL gets its
                // text selected with EM_SETSEL 0, -1.
                if (HWND next = GetNextDlgTabItem(dialog, focus, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                    SetFocus(next);
                    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                        SendMessageW(next, EM_SETSEL, 0, -1);
                }
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) break;
                if (HWND next = GetNextDlgTabItem(dialog, focus, vk == VK_LEFT || vk == VK_UP))
                    SetFocus(next);
                return TRUE;
            case VK_RETURN: {
                if (wantsAll) break;
                HWND button = nullptr;
                // A push button that has the key is itself clicked; otherwise the default button
                // is used. With neither, IDOK is sent with a null control handle.
                if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) button = msg->hwnd;
                if (!button) button = DefaultButton(dialog);
                const WORD id = button ? static_cast<WORD>(GetDlgCtrlID(button)) : IDOK;
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            case VK_ESCAPE: {
                if (wantsAll) break;
                // The IDCANCEL command is sent even when no such control exists, with a null
                // handle in that case.
                HWND cancel = ChildWithId(dialog, IDCANCEL);
                SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                             reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            default:
                break;
        }
    }
    // Keys not taken above, and every other message for the dialog, go through normal translation
    // and dispatch, and the result is still TRUE.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
