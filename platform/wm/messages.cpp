// Messages: sending (synchronous, re-entrant), posting, the message fetch that
// turns host input into window messages and produces WM_PAINT and WM_TIMER
// only when nothing else is queued, and sleeps on the host until the next
// input or the next due timer; TranslateMessage, DispatchMessageW, timers.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/surface.h"
#include "platform/wm/wm_internal.h"
#include "platform/wm/wm_state.h"

namespace platform::wm {

// PresentAll is defined with the painting code. The Exposed host event uses it to queue a present
// of a top-level window's whole surface.
void PresentAll(HWND top);

namespace {

std::uint64_t Now() {
    return host::CurrentHost().NowMs();
}

// When both bounds are zero, there is no filter, so GetMessageW(&m, nullptr, 0, 0) takes every
// message. Otherwise the range includes both ends, so lo == hi selects exactly one message number.
bool InRange(UINT m, UINT lo, UINT hi) {
    return (lo == 0 && hi == 0) || (m >= lo && m <= hi);
}

// A message posted with a null hwnd never passes a non-null window filter. A windowed message
// passes only when IsDescendant places it under the filter.
bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    if (!InRange(m.message, lo, hi)) return false;
    return !filter || (m.hwnd && IsDescendant(filter, m.hwnd));
}

// Each posted message is stamped with the current host time and the last known pointer position,
// as MSG.time and MSG.pt. It is appended at the back, and Fetch scans from the front, so posted
// messages come out in posting order.
void Post(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    WmState().queue.push_back(MSG{h, msg, wp, lp, static_cast<DWORD>(Now()), WmState().pointer});
}

// Among the timers whose due time has passed, this picks the one that fell due earliest. With
// several timers overdue, the one that has waited longest fires first. Handles whose object is
// gone are skipped here, not removed. Thread timers (null hwnd) never pass a window filter.
Timer* DueTimer(HWND filter, std::uint64_t now) {
    Timer* best = nullptr;
    for (void* h : WmState().timers) {
        Timer* t = static_cast<Timer*>(FindAnyObject(h));
        if (!t || t->due > now) continue;
        if (filter && !(t->hwnd && IsDescendant(filter, t->hwnd))) continue;
        if (!best || t->due < best->due) best = t;
    }
    return best;
}

// --- Mouse ----------------------------------------------------------------

// The window under `screen` inside `w`, or null when `w` answers
// HTTRANSPARENT (the search then goes on below it). `hit` receives the code.
HWND HitWindow(HWND h, POINT screen, LRESULT* hit) {
    Window* w = Peek(h);
    if (!w || !(w->style & WS_VISIBLE)) return nullptr;
    POINT co = ClientOriginScreen(w);
    RECT client{co.x, co.y, co.x + ClientWidth(w), co.y + ClientHeight(w)};
    if (Contains(client, screen)) {
        // The hit test below sends WM_NCHITTEST to window procedures, so the loop runs over a copy
        // of the child list.
        std::vector<HWND> kids = w->children;
        // Children are tried in list order, which VisibleRegion treats as top to bottom. The first
        // visible child containing the point wins.
        for (HWND k : kids) {
            Window* kw = Peek(k);
            if (!kw || !(kw->style & WS_VISIBLE)) continue;
            POINT o = WindowOriginScreen(kw);
            if (!Contains(RECT{o.x, o.y, o.x + kw->Width(), o.y + kw->Height()}, screen)) continue;
            // A disabled child takes the point with HTERROR without being asked. MouseEvent then
            // drops the event instead of handing it to the parent beneath.
            if (kw->style & WS_DISABLED) {
                *hit = HTERROR;
                return k;
            }
            // If a child answers HTTRANSPARENT all the way down, the search moves on to the next
            // sibling and finally to `h` itself.
            if (HWND found = HitWindow(k, screen, hit)) return found;
        }
    }
    // Points outside the client area come straight here, so the window procedure decides between
    // client and frame codes. Screen coordinates are packed as two 16-bit words.
    LRESULT r = SendMessageW(h, WM_NCHITTEST, 0,
                             MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    if (r == HTTRANSPARENT) return nullptr;
    *hit = r;
    return h;
}

// This returns the first visible top-level whose window rectangle contains the point, so where
// windows overlap, the order of topLevels decides which one gets the pointer.
HWND TopLevelAt(POINT screen) {
    for (HWND t : WmState().topLevels) {
        Window* w = Peek(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        if (Contains(w->rect, screen)) return t;
    }
    return nullptr;
}

// The MK_ flags are built from the key table, which MouseEvent and KeyEvent keep up to date.
WPARAM MouseKeys() {
    WPARAM k = 0;
    if (WmState().keys[VK_LBUTTON]) k |= MK_LBUTTON;
    if (WmState().keys[VK_RBUTTON]) k |= MK_RBUTTON;
    if (WmState().keys[VK_SHIFT]) k |= MK_SHIFT;
    if (WmState().keys[VK_CONTROL]) k |= MK_CONTROL;
    return k;
}

// The cast through short keeps negative offsets. For example, a point 3 pixels left of the client
// origin becomes 0xFFFD in the low word, and GET_X_LPARAM reads that back as -3.
LPARAM ClientLParam(HWND h, POINT screen) {
    Window* w = Peek(h);
    POINT o = ClientOriginScreen(w);
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(screen.x - o.x)),
                      static_cast<WORD>(static_cast<short>(screen.y - o.y)));
}

// This pushes the cursor chosen during WM_SETCURSOR to the host for the target's top-level window.
// Unknown cursors map to shape 0. The host is called only when the shape differs from the cached
// cursorShape.
void SetHostCursorFor(HWND target) {
    Window* top = Root(Peek(target));
    if (!top) return;
    int shape = gdi::SystemCursorShape(WmState().cursor);
    if (shape < 0) shape = 0;
    if (top->cursorShape != shape) {
        top->cursorShape = shape;
        host::CurrentHost().SetCursor(top->hostId, static_cast<host::CursorShape>(shape));
    }
}

// When the pointer is no longer over the tracked window, tracking state is cleared. WM_MOUSELEAVE
// is posted once, and only if leave tracking was requested and the window still exists. While the
// pointer stays over the window, each move restarts the hover countdown.
void UpdateTracking(HWND under) {
    State& s = WmState();
    if (s.trackWindow && under != s.trackWindow) {
        HWND t = s.trackWindow;
        const bool leave = s.trackLeave;
        s.trackWindow = nullptr;
        s.trackHover = s.trackLeave = false;
        if (leave && Peek(t)) Post(t, WM_MOUSELEAVE, 0, 0);
    } else if (s.trackWindow && s.trackHover) {
        s.hoverDue = Now() + s.hoverTime;
    }
}

void MouseEvent(const host::Event& ev) {
    State& s = WmState();
    HWND topH = WindowOfHost(ev.window);
    Window* top = Peek(topH);
    if (!top) return;
    // Host coordinates are relative to the top-level window, so adding its origin gives screen
    // coordinates. For example, (10,20) in a window at (100,50) becomes (110,70).
    POINT screen{top->rect.left + ev.x, top->rect.top + ev.y};
    s.pointer = screen;
    s.pointerHost = ev.window;
    // Button 1 is left and button 3 is right. Any other button is kept in slot 0x04 of the key
    // table.
    const int vk = ev.button == 1 ? VK_LBUTTON : ev.button == 3 ? VK_RBUTTON : 0x04;
    const bool down = ev.type == host::Event::Type::MouseDown;
    const bool up = ev.type == host::Event::Type::MouseUp;
    if (down) {
        s.keys[vk] = true;
        // Any click cancels a lone Alt press, so releasing Alt afterwards does not count as an Alt
        // tap.
        s.altAlone = false;
    }
    if (up) s.keys[vk] = false;

    // Explicit capture wins over the implicit capture set on a button press. Either one sends
    // every mouse event to that window without hit testing.
    HWND target = s.capture ? s.capture : s.implicitCapture;
    LRESULT hit = HTCLIENT;
    // If the captured window has been destroyed, both captures are dropped and the event is
    // hit-tested normally.
    if (target && !Peek(target)) target = s.capture = s.implicitCapture = nullptr;
    if (!target) {
        HWND under = TopLevelAt(screen);
        if (under) target = HitWindow(under, screen, &hit);
        if (!target) {
            UpdateTracking(nullptr);
            return;
        }
    }
    Window* tw = Peek(target);
    Window* troot = Root(tw);
    if (down && troot && (troot->style & WS_DISABLED)) {
        // A disabled form: bring the window that holds it back to the front instead.
        if (HWND holder = HolderOf(troot)) Activate(holder, WA_ACTIVE, false);
        return;
    }
    // Events over a disabled child (HTERROR) or under a disabled ancestor are dropped. On a plain
    // move over a disabled child, the arrow cursor is set, because no WM_SETCURSOR reaches that
    // window.
    if (hit == HTERROR || !EnabledChain(tw)) {
        if (hit == HTERROR && !down && !up) {
            s.cursor = LoadCursorW(nullptr, IDC_ARROW);
            SetHostCursorFor(target);
        }
        return;
    }
    UINT mouseMsg = WM_MOUSEMOVE;
    if (down) mouseMsg = ev.button == 1 ? WM_LBUTTONDOWN : ev.button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    if (up) mouseMsg = ev.button == 1 ? WM_LBUTTONUP : ev.button == 3 ? WM_RBUTTONUP : WM_MBUTTONUP;
    // While an explicit capture is set, WM_SETCURSOR is skipped, so the cursor stays as the
    // capturing window left it. The lParam packs the hit code in the low word and the mouse
    // message in the high word.
    if (!s.capture) {
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                     MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(mouseMsg)));
        SetHostCursorFor(target);
        // The window procedure may destroy the target while handling WM_SETCURSOR, so the target
        // is checked again after the send and after activation.
        if (!Peek(target)) return;
    }
    // A press in an inactive top-level activates it before the button message is posted, unless
    // the window has WS_EX_NOACTIVATE.
    if (down && troot && !(troot->exStyle & WS_EX_NOACTIVATE) && WmState().active != troot->self)
        Activate(troot->self, WA_CLICKACTIVE, false);
    if (!Peek(target)) return;
    if (!down && !up) {
        s.mouseWindow = target;
        UpdateTracking(target);
    }
    // A nonclient hit with no capture becomes a WM_NC message with screen coordinates. Only moves
    // and the left button are reported, so right and middle presses on the frame produce nothing.
    if (hit != HTCLIENT && !s.capture && !s.implicitCapture) {
        const UINT nc = down ? WM_NCLBUTTONDOWN : up ? WM_NCLBUTTONUP : WM_NCMOUSEMOVE;
        if (mouseMsg == WM_MOUSEMOVE || ev.button == 1)
            Post(target, nc, static_cast<WPARAM>(hit),
                 MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return;
    }
    if (down) {
        // A press is a double click when it hits the same window with the same button within 500
        // ms and 4 pixels, on a CS_DBLCLKS class, and the previous press was not itself a double
        // click. A triple click therefore gives down, double-click, down.
        const bool sameSpot =
            std::abs(screen.x - s.lastPressPoint.x) <= 4 && std::abs(screen.y - s.lastPressPoint.y) <= 4;
        const bool dbl = !s.lastWasDouble && s.lastPressWindow == target && s.lastPressButton == ev.button &&
                         Now() - s.lastPressTime <= 500 && sameSpot && (tw->cls->style & CS_DBLCLKS);
        s.lastWasDouble = dbl;
        s.lastPressWindow = target;
        s.lastPressButton = ev.button;
        s.lastPressTime = Now();
        s.lastPressPoint = screen;
        if (dbl) mouseMsg = ev.button == 1 ? WM_LBUTTONDBLCLK : ev.button == 3 ? WM_RBUTTONDBLCLK : mouseMsg;
        // A press without explicit capture captures the window implicitly, so a drag keeps
        // reaching the window where it started.
        if (!s.capture) s.implicitCapture = target;
    }
    // The key table was already updated for this release, so the implicit capture ends only when
    // the last button goes up.
    if (up && !s.keys[VK_LBUTTON] && !s.keys[VK_RBUTTON] && !s.keys[0x04]) s.implicitCapture = nullptr;
    Post(target, mouseMsg, MouseKeys(), ClientLParam(target, screen));
}

// --- Keyboard ---------------------------------------------------------------

void KeyEvent(const host::Event& ev) {
    State& s = WmState();
    const bool down = ev.type == host::Event::Type::KeyDown;
    // Only the low byte of the host key code is used as the virtual key.
    const int vk = ev.key & 0xFF;
    if (ev.focusChange) {
        // Alt held while the focus moves (Alt+Tab) is no Alt pressed alone
        // here, whichever window it is let go in.
        s.altAlone = false;
    } else if (down) {
        if (vk == VK_MENU) {
            // An auto-repeated Alt does not restart the lone-Alt state, so pressing another key
            // while Alt is held cancels the tap for good.
            if (!ev.repeat) s.altAlone = true;
        } else {
            s.altAlone = false;
        }
    }
    // This is read before the reset below. Alt down then Alt up gives true. Alt down, F down, Alt
    // up gives false.
    const bool altWasAlone = !down && vk == VK_MENU && s.altAlone;
    if (!down && vk == VK_MENU) s.altAlone = false;
    s.keys[vk] = down;
    // The character the host produced for this key is kept so that TranslateMessage can turn a
    // later WM_SYSKEYDOWN into WM_SYSCHAR. It is zero unless the key produced exactly one UTF-16
    // unit.
    if (down) s.altCharacters[vk] = ev.text.size() == 1 ? ev.text[0] : u'\0';
    // Keys go to the focus window, otherwise to the active window. They are dropped when neither
    // exists or when the target or one of its ancestors is disabled.
    HWND target = Peek(s.focus) ? s.focus : (Peek(s.active) ? s.active : nullptr);
    if (!target || !EnabledChain(Peek(target))) return;
    const bool alt = s.keys[VK_MENU] || vk == VK_MENU;
    // Held Alt, Alt itself and F10 produce the system variants of the key messages.
    const bool sys = alt || vk == VK_F10;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The lParam carries a repeat count of 1, bit 29 for Alt, bit 30 for a repeat, and bits 30 and
    // 31 on release. For example, a key pressed with Alt gives 0x20000001, and a plain key release
    // gives 0xC0000001.
    LPARAM lp = 1;
    if (alt) lp |= 1 << 29;
    if (down && ev.repeat) lp |= 1 << 30;
    if (!down) lp |= static_cast<LPARAM>(3) << 30;
    // Set at every release of Alt: a menu loop may take the release before
    // the window procedure looks at it.
    if (!down && vk == VK_MENU) s.altTap = altWasAlone;
    Post(target, msg, static_cast<WPARAM>(vk), lp);
}

}  // namespace

// In one pass this removes every timer of the window and drops handles whose object is gone. The
// index advances only when nothing was erased.
void KillTimersOf(HWND h) {
    auto& v = WmState().timers;
    for (size_t i = 0; i < v.size();) {
        Timer* t = static_cast<Timer*>(FindAnyObject(v[i]));
        if (!t || t->hwnd == h) {
            if (t) RemoveObject(v[i]);
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// This computes how long Fetch may sleep: the smallest wait to any live timer or to a pending
// hover deadline. The result is 0 when one of them is already due and -1 when there is none, and
// it is clamped to 0x7FFFFFFF.
int MsUntilNextDue() {
    std::uint64_t now = Now();
    std::int64_t best = -1;
    for (void* h : WmState().timers) {
        Timer* t = static_cast<Timer*>(FindAnyObject(h));
        if (!t) continue;
        std::int64_t d = t->due > now ? static_cast<std::int64_t>(t->due - now) : 0;
        if (best < 0 || d < best) best = d;
    }
    if (WmState().trackWindow && WmState().trackHover) {
        std::int64_t d = WmState().hoverDue > now ? static_cast<std::int64_t>(WmState().hoverDue - now) : 0;
        if (best < 0 || d < best) best = d;
    }
    return static_cast<int>(std::min<std::int64_t>(best, 0x7FFFFFFF));
}

// It returns the same value as MsUntilNextDue, including the hover deadline.
int MsUntilNextTimer() {
    return MsUntilNextDue();
}

void HandleHostEvent(const host::Event& ev) {
    using T = host::Event::Type;
    State& s = WmState();
    switch (ev.type) {
        case T::MouseMove:
        case T::MouseDown:
        case T::MouseUp:
            MouseEvent(ev);
            break;
        case T::MouseWheel: {
            // Wheel messages go to the focus window (otherwise the active window), not the window
            // under the pointer, and carry screen coordinates. Notches are scaled by WHEEL_DELTA,
            // so -1 becomes -120 in the high word.
            HWND target = Peek(s.focus) ? s.focus : s.active;
            Window* top = Peek(WindowOfHost(ev.window));
            if (target && EnabledChain(Peek(target)) && top) {
                POINT p{top->rect.left + ev.x, top->rect.top + ev.y};
                WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeys()),
                                       static_cast<WORD>(static_cast<short>(ev.wheel * WHEEL_DELTA)));
                Post(target, WM_MOUSEWHEEL, wp, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            }
            break;
        }
        case T::PointerLeft:
            // A leave is honored only for the host window that last reported the pointer, so a
            // late leave from a window the pointer has already left does not end tracking in the
            // new one.
            if (s.pointerHost == ev.window) {
                UpdateTracking(nullptr);
                s.mouseWindow = nullptr;
            }
            break;
        case T::KeyDown:
        case T::KeyUp:
            KeyEvent(ev);
            break;
        case T::Text: {
            HWND target = Peek(s.focus) ? s.focus : s.active;
            if (!target || !EnabledChain(Peek(target))) break;
            // Each UTF-16 unit becomes one WM_CHAR with a repeat count of 1, so a surrogate pair
            // arrives as two messages.
            for (char16_t c : ev.text)
                Post(target, WM_CHAR, c, 1);
            break;
        }
        case T::FocusGained: {
            HWND t = WindowOfHost(ev.window);
            Window* w = Peek(t);
            if (!w) break;
            if (w->style & WS_DISABLED) {
                // The desktop activated a disabled window: the window that
                // holds it back takes the activation, on the desktop too.
                if (HWND holder = HolderOf(w)) {
                    t = holder;
                    host::CurrentHost().Raise(Peek(holder)->hostId);
                }
            }
            Activate(t, WA_ACTIVE, true);
            break;
        }
        case T::FocusLost:
            // Only a focus loss by the active window deactivates. A focus loss in another host
            // window is ignored.
            if (WindowOfHost(ev.window) == s.active) Activate(nullptr, WA_INACTIVE, true);
            break;
        case T::CloseRequested: {
            HWND t = WindowOfHost(ev.window);
            // Close requests on a disabled window are ignored. Others go through WM_SYSCOMMAND, so
            // the window procedure can decline them.
            if (Window* w = Peek(t); w && !(w->style & WS_DISABLED)) Post(t, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
        case T::Moved: {
            HWND t = WindowOfHost(ev.window);
            Window* w = Peek(t);
            if (!w) break;
            // Moved carries the new top-left in screen coordinates. The rectangle is shifted by
            // the difference, keeping its size, and WM_MOVE reports the new client origin.
            w->rect = Offset(w->rect, ev.x - w->rect.left, ev.y - w->rect.top);
            POINT c = ClientOriginScreen(w);
            SendMessageW(t, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
            break;
        }
        case T::Exposed:
            PresentAll(WindowOfHost(ev.window));
            break;
        case T::Quit: {
            // DestroyWindow may change topLevels, so the loop runs over a copy.
            std::vector<HWND> tops = s.topLevels;
            for (HWND t : tops)
                if (Peek(t)) DestroyWindow(t);
            break;
        }
        case T::None:
            break;
    }
}

namespace {

// Messages come in this priority order: matching posted messages, WM_QUIT, pending host events
// (handled, then the scan restarts because they may post), WM_PAINT, due timers, and the hover
// deadline. Only when none of these applies are presents flushed and, if waiting is allowed, the
// host waited on.
bool Fetch(MSG* out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
    State& s = WmState();
    for (;;) {
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (!Matches(*it, filter, lo, hi)) continue;
            *out = *it;
            // The erased iterator is not touched again, because the function returns right after.
            if (remove) s.queue.erase(it);
            return true;
        }
        // WM_QUIT appears only once no posted message matches the filter. A peek without PM_REMOVE
        // leaves it pending.
        if (s.quitPending) {
            *out = MSG{nullptr,  WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, static_cast<DWORD>(Now()),
                       s.pointer};
            if (remove) s.quitPending = false;
            return true;
        }
        host::Event ev;
        // A timeout of zero only polls the host. Each event may post messages, so the queue is
        // scanned again.
        if (host::CurrentHost().WaitEvent(&ev, 0)) {
            HandleHostEvent(ev);
            continue;
        }
        if (InRange(WM_PAINT, lo, hi)) {
            // WM_PAINT is never queued. It is made from the dirty list, and fetching it does not
            // clear the update area, so it comes back until BeginPaint or ValidateRect clears it.
            if (HWND p = NextPaintWindow(filter)) {
                *out = MSG{p, WM_PAINT, 0, 0, static_cast<DWORD>(Now()), s.pointer};
                return true;
            }
        }
        const std::uint64_t now = Now();
        if (InRange(WM_TIMER, lo, hi)) {
            if (Timer* t = DueTimer(filter, now)) {
                *out =
                    MSG{t->hwnd,  WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now),
                        s.pointer};
                // Only a removing fetch reschedules the timer, counting from now, so a late timer
                // fires once instead of catching up. For example, with a 100 ms interval fetched
                // 250 ms late, it next falls due at now + 100.
                if (remove) t->due = now + t->elapse;
                return true;
            }
        }
        // The hover deadline fires once per arming. The posted WM_MOUSEHOVER is picked up by the
        // next scan.
        if (s.trackWindow && s.trackHover && s.hoverDue <= now) {
            s.trackHover = false;
            if (Peek(s.trackWindow))
                Post(s.trackWindow, WM_MOUSEHOVER, MouseKeys(), ClientLParam(s.trackWindow, s.pointer));
            continue;
        }
        // Presents are flushed only when nothing else is left to do, so everything painted in
        // between reaches the host as one batch.
        FlushPresents();
        if (!wait) return false;
        // Whatever the wait returns, the loop starts over, so after a timeout the timer check runs
        // again.
        if (host::CurrentHost().WaitEvent(&ev, MsUntilNextDue())) HandleHostEvent(ev);
    }
}

}  // namespace

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

// The window procedure is called directly and re-entrantly, bypassing the queue. An unknown window
// gives 0.
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null hwnd posts a thread message. DispatchMessageW does nothing with it unless it is a
    // WM_TIMER carrying a callback.
    if (hwnd && !Win(hwnd)) return FALSE;
    Post(hwnd, msg, wParam, lParam);
    return TRUE;
}

// This only sets a flag. Fetch produces WM_QUIT once no matching posted message is left, and a
// second call replaces the exit code.
void PostQuitMessage(int exitCode) {
    WmState().quitPending = true;
    WmState().quitCode = exitCode;
}

// It returns -1 for a null buffer or an unknown window and FALSE for WM_QUIT. A waiting Fetch
// returns only with a message, so otherwise the result is TRUE.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg || (hwnd && !Win(hwnd))) return -1;
    Fetch(msg, hwnd, filterMin, filterMax, true, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg || (hwnd && !Win(hwnd))) return FALSE;
    return Fetch(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || !Peek(msg->hwnd)) return FALSE;
    const int vk = static_cast<int>(msg->wParam);
    WPARAM ch = 0;
    UINT out = WM_CHAR;
    if (msg->message == WM_KEYDOWN) {
        // Tab, Enter, Escape and Backspace map to their own codes. Ctrl plus a letter maps to a
        // control character, so Ctrl+C (0x43) gives 3. Other printable characters arrive through
        // the host Text event instead.
        if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK)
            ch = static_cast<WPARAM>(vk);
        else if (WmState().keys[VK_CONTROL] && vk >= 'A' && vk <= 'Z')
            ch = static_cast<WPARAM>(vk - 'A' + 1);
    } else if (msg->message == WM_SYSKEYDOWN && vk >= 0 && vk < 256) {
        // What the key typed by the layout, "?" as well as letters; a key
        // the host gave no character (a posted message) types its own
        // letter or digit.
        ch = WmState().altCharacters[vk];
        if (!ch) ch = KeyCharacter(vk);
        out = WM_SYSCHAR;
    }
    // When there is no character, nothing is queued and FALSE tells the caller so.
    if (!ch) return FALSE;
    // The character comes next, before anything queued after the key.
    WmState().queue.push_front(MSG{msg->hwnd, out, ch, msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    // A timer message with a callback goes to the callback instead of the window procedure. The
    // callback's last argument is the message time.
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    if (hwnd && !Win(hwnd)) return 0;
    // Intervals below 10 ms are raised to 10, so an interval of 0 fires every 10 ms.
    elapseMs = std::max<UINT>(elapseMs, 10);
    // Thread timers ignore the passed id and get a fresh counter value, so they never reset an
    // existing timer.
    if (!hwnd) id = ++WmState().nextThreadTimer;
    for (void* h : WmState().timers) {
        Timer* t = static_cast<Timer*>(FindAnyObject(h));
        // A window timer with the same id is reset: its interval, callback and due time are
        // replaced. A window timer returns its id, or 1 when the id is 0.
        if (t && t->hwnd == hwnd && t->id == id) {
            t->elapse = elapseMs;
            t->proc = proc;
            t->due = host::CurrentHost().NowMs() + elapseMs;
            return hwnd ? (id ? id : 1) : id;
        }
    }
    auto t = std::make_unique<Timer>();
    t->hwnd = hwnd;
    t->id = id;
    t->elapse = elapseMs;
    t->proc = proc;
    t->due = host::CurrentHost().NowMs() + elapseMs;
    // The object table owns the timer. The list holds only its handle, which every lookup resolves
    // through FindAnyObject.
    WmState().timers.push_back(AddObject(std::move(t)));
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& v = WmState().timers;
    for (size_t i = 0; i < v.size(); ++i) {
        Timer* t = static_cast<Timer*>(FindAnyObject(v[i]));
        // Only the first match is removed. When no timer matches the window and id pair,
        // ERROR_INVALID_PARAMETER is set.
        if (t && t->hwnd == hwnd && t->id == id) {
            RemoveObject(v[i]);
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

DWORD GetTickCount() {
    // Host milliseconds are truncated to 32 bits, so the value wraps around.
    return static_cast<DWORD>(host::CurrentHost().NowMs());
}
