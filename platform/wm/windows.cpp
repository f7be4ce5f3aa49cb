// Window classes and windows: registration, creation with its messages,
// destruction of a window with its children and owned windows, geometry,
// Z order, window longs, text and the tree queries.
#include <algorithm>
#include <cwctype>

#include "platform/wm/frame.h"
#include "platform/wm/wm_internal.h"
#include "platform/wm/wm_state.h"

namespace platform::wm {

// One shared state for the window manager, allocated and never freed, so it is still usable while
// the process exits.
State& WmState() {
    static State* s = new State;  // lives for the process
    return *s;
}

// Returns null for a handle that is not a live window and sets no error; Win is the variant that
// sets ERROR_INVALID_WINDOW_HANDLE.
Window* Peek(HWND h) {
    Object* o = FindAnyObject(h);
    return (o && o->kind == Kind::Window) ? static_cast<Window*>(o) : nullptr;
}

Window* Win(HWND h) {
    Window* w = Peek(h);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Follows parent links of child windows up to the top-level window. Owners are not followed.
Window* Root(Window* w) {
    while (w && w->IsChild())
        w = Peek(w->parent);
    return w;
}

// Also true when `h` is `ancestor` itself, since the walk starts at `h`.
bool IsDescendant(HWND ancestor, HWND h) {
    for (Window* w = Peek(h); w; w = w->IsChild() ? Peek(w->parent) : nullptr)
        if (w->self == ancestor) return true;
    return false;
}

// A top-level rect is already in screen coordinates. A child rect is relative to its parent's
// client area, so the parent's client origin is added, recursively.
POINT WindowOriginScreen(const Window* w) {
    if (!w->IsChild()) return POINT{w->rect.left, w->rect.top};
    POINT p = ClientOriginScreen(Peek(w->parent));
    return POINT{p.x + w->rect.left, p.y + w->rect.top};
}
POINT ClientOriginScreen(const Window* w) {
    POINT p = WindowOriginScreen(w);
    RECT c = ClientRectInWindow(w);
    return POINT{p.x + c.left, p.y + c.top};
}
// The offset inside the top-level window's drawing surface, whose origin is the top-level window's
// corner. It adds each ancestor's client offset.
POINT WindowOriginSurface(const Window* w) {
    if (!w->IsChild()) return POINT{0, 0};
    const Window* p = Peek(w->parent);
    POINT o = WindowOriginSurface(p);
    RECT c = ClientRectInWindow(p);
    return POINT{o.x + c.left + w->rect.left, o.y + c.top + w->rect.top};
}
// The border is taken from every side, the menu bar from the top and 17 scroll-bar pixels from the
// right. A 200x100 window with border 2, menu 20 and a scroll bar gives {2, 22, 181, 98}. Right
// and bottom never fall below left and top.
RECT ClientRectInWindow(const Window* w) {
    RECT r{w->border, w->border + w->menuHeight, w->Width() - w->border - (w->vscroll ? 17 : 0),
           w->Height() - w->border};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}
int ClientWidth(const Window* w) {
    RECT c = ClientRectInWindow(w);
    return c.right - c.left;
}
int ClientHeight(const Window* w) {
    RECT c = ClientRectInWindow(w);
    return c.bottom - c.top;
}

// Derived from style bits, so it must run again after a style, size or menu change. A top-level
// window with a full caption gets no border here. Otherwise WS_BORDER adds 1, a client edge 2 and
// a static edge 1.
void RecalcFrame(Window* w) {
    const bool captionedTop = !w->IsChild() && (w->style & WS_CAPTION) == WS_CAPTION;
    w->border = 0;
    if (!captionedTop) {
        if (w->style & WS_BORDER) w->border += 1;
        if (w->exStyle & WS_EX_CLIENTEDGE) w->border += 2;
        if (w->exStyle & WS_EX_STATICEDGE) w->border += 1;
    }
    w->vscroll = (w->style & WS_VSCROLL) != 0;
    w->menuHeight = 0;
    if (!w->IsChild() && w->menu)
        w->menuHeight = std::max(0, MenuBarHeight(w->menu, std::max(0, w->Width() - 2 * w->border)));
}

// Every window up the parent chain must be visible, and none may be in destruction.
bool VisibleChain(const Window* w) {
    for (; w; w = w->IsChild() ? Peek(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE) || w->destroying) return false;
    return true;
}
// Checks the whole parent chain, unlike IsWindowEnabled, which checks only the window's own bit.
bool EnabledChain(const Window* w) {
    for (; w; w = w->IsChild() ? Peek(w->parent) : nullptr)
        if (w->style & WS_DISABLED) return false;
    return true;
}

// Null and atom-valued names give an empty string.
std::u16string FromWide(LPCWSTR s) {
    if (!s || IS_INTRESOURCE(s)) return {};
    std::u16string r;
    while (*s)
        r += *s++;
    return r;
}

namespace {

// An atom name is found by scanning the class list; a string name by its lowercased key, so
// lookups ignore ASCII case.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        for (auto& c : WmState().classes)
            if (c->atom == reinterpret_cast<std::uintptr_t>(name)) return c;
        return nullptr;
    }
    auto it = WmState().classesByName.find(AsciiLower(FromWide(name)));
    return it == WmState().classesByName.end() ? nullptr : it->second;
}

// The list is in Z order with the topmost first; top-level windows live in the global list.
std::vector<HWND>& SiblingList(Window* w) {
    if (w->IsChild()) return Peek(w->parent)->children;
    return WmState().topLevels;
}

void Unlink(Window* w) {
    auto& list = SiblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w->self), list.end());
}

}  // namespace

}  // namespace platform::wm

using namespace platform;
using namespace platform::wm;

// ===========================================================================
// Classes
// ===========================================================================

ATOM platform::wm::RegisterWindowClass(const WNDCLASSW* wc) {
    // The class name must be a non-empty string rather than an atom, and a window procedure is
    // required.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName) ||
        !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Names are compared without ASCII case, so a name differing only in case is a duplicate.
    if (FindClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = FromWide(wc->lpszClassName);
    // Atoms only count up and are never handed out twice.
    c->atom = WmState().nextAtom++;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    // A negative count of extra bytes becomes 0.
    c->cbWndExtra = std::max(0, wc->cbWndExtra);
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    WmState().classes.push_back(c);
    WmState().classesByName.emplace(AsciiLower(c->name), c);
    return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto c = FindClass(className);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // The class cannot go while any of its windows exists; CreateWindowEx and FinalDestroy keep
    // this count.
    if (c->windows > 0) {
        SetLastError(ERROR_ACCESS_DENIED);  // windows of the class still exist
        return FALSE;
    }
    WmState().classesByName.erase(AsciiLower(c->name));
    auto& v = WmState().classes;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
    Window* w = Win(hwnd);
    if (!w || !buffer || maxCount <= 0) return 0;
    const std::u16string& n = w->cls->name;
    // The name is cut to maxCount - 1 characters so the terminator fits; the result is the count
    // copied.
    const int count = std::min<int>(static_cast<int>(n.size()), maxCount - 1);
    std::copy(n.begin(), n.begin() + count, buffer);
    buffer[count] = 0;
    return count;
}

// ===========================================================================
// Creation and destruction
// ===========================================================================

HWND platform::wm::CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                                  int y, int width, int height, HWND parent, HMENU menuOrId,
                                  HINSTANCE instance, LPVOID param) {
    auto cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* parentWin = nullptr;
    if (parent) {
        parentWin = Win(parent);
        // A parent already in destruction is refused, so no window joins a dying tree.
        if (!parentWin || parentWin->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
    }
    if ((style & WS_CHILD) && !parentWin) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    width = std::max(0, width);
    height = std::max(0, height);

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    HWND hwnd = static_cast<HWND>(AddObject(std::move(owned)));
    w->self = hwnd;
    w->cls = cls;
    ++cls->windows;
    w->proc = cls->proc;
    // WS_VISIBLE is held back and applied by ShowWindow at the end, so the window appears only
    // after WM_CREATE, WM_SIZE and WM_MOVE.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
    w->text = FromWide(windowName);
    w->rect = RECT{x, y, x + width, y + height};
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument is its control identifier.
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
        parentWin->children.push_back(hwnd);
    } else {
        // The owner is the top-level root of the given parent. A menu argument that is not a menu
        // handle is ignored.
        if (parentWin) w->owner = Root(parentWin)->self;
        if (menuOrId && FindObject(menuOrId, Kind::Menu)) w->menu = menuOrId;
        // A new top-level window starts at the top of the Z order.
        WmState().topLevels.insert(WmState().topLevels.begin(), hwnd);
        w->surface = std::make_unique<gdi::Surface>();
        // The surface and host window are at least 1x1, even for a zero size.
        w->surface->Resize(std::max(1, width), std::max(1, height));
        host::WindowSpec spec;
        spec.x = x;
        spec.y = y;
        spec.width = std::max(1, width);
        spec.height = std::max(1, height);
        spec.titleUtf8 = Utf16ToUtf8(w->text);
        spec.hints = w->hints = HintsOf(w);
        spec.visible = false;
        w->hostId = host::CurrentHost().CreateHostWindow(spec);
        UpdateHints();  // one more window may change whom a dialog holds back
    }
    RecalcFrame(w);

    CREATESTRUCTW cs{param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // WM_NCCREATE returning 0 or WM_CREATE returning -1 destroys the half-made window and fails
    // the call.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The WM_NCCREATE handler may already have destroyed the window.
    if (!Peek(hwnd) || SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The window is looked up again after every send, because each handler may destroy it.
    if (!(w = Peek(hwnd)) || w->destroying) return nullptr;
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
    if (!(w = Peek(hwnd))) return nullptr;
    // A child reports its position in the parent's client coordinates; a top-level window reports
    // its client origin on screen.
    POINT origin = w->IsChild() ? POINT{w->rect.left, w->rect.top} : ClientOriginScreen(w);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if (!(w = Peek(hwnd))) return nullptr;
    InvalidateTree(w, true);
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return Peek(hwnd) ? hwnd : nullptr;
}

namespace {

// WM_DESTROY goes to the window before its children, top down. A copy of the child list is walked
// because handlers can change it. Each child is marked destroying first, so its own DestroyWindow
// calls return early.
void SendDestroy(HWND h) {
    SendMessageW(h, WM_DESTROY, 0, 0);
    Window* w = Peek(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids) {
        if (Window* kw = Peek(k)) {
            kw->destroying = true;
            SendDestroy(k);
        }
    }
}

// Children are finished before their parent, bottom up. WM_NCDESTROY is sent while the handle is
// still valid; the object is removed only afterwards.
void FinalDestroy(HWND h) {
    Window* w = Peek(h);
    if (!w) return;
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        FinalDestroy(k);
    KillTimersOf(h);
    ForgetScrollBar(h);
    if (!(w = Peek(h))) return;
    if (!w->IsChild()) {
        ForgetMenuOwner(h);
        if (w->menu) DestroyMenu(w->menu);
        w->menu = nullptr;
    }
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    if (!(w = Peek(h))) return;
    OnWindowGone(h);
    ForgetDirty(h);
    Unlink(w);
    if (!w->IsChild() && w->hostId) host::CurrentHost().DestroyHostWindow(w->hostId);
    --w->cls->windows;
    RemoveObject(h);
}

}  // namespace

// Order: mark, repaint the parent under a visible child, destroy owned windows, hide the host
// window, drop focus, send WM_DESTROY top down, then WM_NCDESTROY bottom up and free.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    // A nested call during the window's own destruction does nothing.
    if (w->destroying) return TRUE;  // already on its way (inside its own WM_DESTROY)
    w->destroying = true;
    const bool top = !w->IsChild();
    // Read before destruction, because the handle is no longer active or valid when activation
    // passes on.
    const bool wasActive = WmState().active == hwnd;
    if (w->IsChild() && (w->style & WS_VISIBLE)) {
        RECT r = w->rect;
        InvalidateUnder(Peek(w->parent), r, hwnd);
    }
    if (top) {
        // Owned windows go first.
        std::vector<HWND> owned;
        for (HWND t : WmState().topLevels)
            if (Window* tw = Peek(t); tw && tw->owner == hwnd) owned.push_back(t);
        for (HWND o : owned)
            DestroyWindow(o);
        if (Peek(hwnd) && w->hostId) host::CurrentHost().SetVisible(w->hostId, false);
    }
    if (WmState().focus && IsDescendant(hwnd, WmState().focus)) WmState().focus = nullptr;
    SendDestroy(hwnd);
    FinalDestroy(hwnd);
    if (top) UpdateHints();
    if (top && wasActive) ActivateNextAfter(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return Peek(hwnd) != nullptr;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Peek(hwnd);
    return w && VisibleChain(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Peek(hwnd);
    // Only the window's own bit counts; a disabled parent is not considered.
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // When nothing changes, no WM_ENABLE is sent. The result is nonzero when the window was
    // disabled before.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Disabling drops focus and capture held anywhere inside the window.
        if (WmState().focus && IsDescendant(hwnd, WmState().focus)) SetFocus(nullptr);
        if (WmState().capture && IsDescendant(hwnd, WmState().capture)) ReleaseCapture();
    }
    if (!w->IsChild()) UpdateHints();
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    const bool top = !w->IsChild();
    // Minimizing only sets the flag and sends WM_SIZE; visibility is untouched. The result is the
    // previous visibility.
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
        if (!w->minimized) {
            w->minimized = true;
            SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
            if (top && WmState().active == hwnd) ActivateNextAfter(hwnd);
        }
        return was;
    }
    if (show != was) {
        // WM_SHOWWINDOW comes before the style change, and its handler may destroy the window.
        SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = Peek(hwnd))) return was;
        if (show) {
            w->style |= WS_VISIBLE;
            InvalidateTree(w, true);
        } else {
            w->style &= ~WS_VISIBLE;
            if (w->IsChild()) InvalidateUnder(Peek(w->parent), w->rect, hwnd);
            if (WmState().focus && IsDescendant(hwnd, WmState().focus)) SetFocus(nullptr);
        }
        if (top) host::CurrentHost().SetVisible(w->hostId, show);
    }
    // Showing a minimized top-level window restores it, except with the no-activate commands.
    if (top && w->minimized && show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
        w->minimized = false;
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
        if (!(w = Peek(hwnd))) return was;
    }
    if (top) {
        if (show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE)
            Activate(hwnd, WA_ACTIVE, false);
        else if (!show && WmState().active == hwnd)
            ActivateNextAfter(hwnd);
    }
    return was;
}

// ===========================================================================
// Geometry and Z order
// ===========================================================================

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    const bool top = !w->IsChild();
    const RECT oldRect = w->rect;
    const int oldCw = ClientWidth(w), oldCh = ClientHeight(w);
    const POINT oldClient = top ? ClientOriginScreen(w) : POINT{w->rect.left, w->rect.top};
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    bool zChanged = false;
    if (!(flags & SWP_NOZORDER)) {
        auto& list = SiblingList(w);
        HWND after = insertAfter;
        if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (top && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) UpdateHints();
        Window* aw =
            (after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
                ? nullptr
                : Peek(after);
        // Only a special value, or a different window in the same sibling list, moves the window.
        // Any other handle leaves the order unchanged.
        if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == HWND_BOTTOM ||
            (aw && aw != w && std::find(list.begin(), list.end(), after) != list.end())) {
            std::vector<HWND> before = list;
            list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
            // With [A, B, C], putting C after A removes C, giving [A, B], then inserts it after A,
            // giving [A, C, B].
            if (after == HWND_BOTTOM)
                list.push_back(hwnd);
            else if (aw)
                list.insert(std::find(list.begin(), list.end(), after) + 1, hwnd);
            else
                list.insert(list.begin(), hwnd);
            // Re-inserting the window at its old place counts as no change.
            zChanged = before != list;
        }
    }
    const bool moved = r.left != oldRect.left || r.top != oldRect.top;
    const bool sized =
        r.right - r.left != oldRect.right - oldRect.left || r.bottom - r.top != oldRect.bottom - oldRect.top;
    w->rect = r;
    if (flags & SWP_FRAMECHANGED) w->style = w->style;  // frame is recomputed below
    // A size change can change the menu bar height, so the frame is recomputed.
    if (sized || (flags & SWP_FRAMECHANGED)) RecalcFrame(w);
    if (top) {
        if (moved || sized)
            host::CurrentHost().SetBounds(w->hostId, r.left, r.top, std::max(1, w->Width()),
                                          std::max(1, w->Height()));
        if (sized) {
            w->surface->Resize(std::max(1, w->Width()), std::max(1, w->Height()));
            InvalidateTree(w, true);
        }
    } else if ((moved || sized || zChanged) && (w->style & WS_VISIBLE)) {
        InvalidateUnder(Peek(w->parent), oldRect, hwnd);
        InvalidateTree(w, true);
    }
    if (flags & SWP_FRAMECHANGED) InvalidateTree(w, true);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (!(w = Peek(hwnd))) return TRUE;
    const int cw = ClientWidth(w), ch = ClientHeight(w);
    const POINT client = top ? ClientOriginScreen(w) : POINT{w->rect.left, w->rect.top};
    // Client origin and size are compared rather than the window rect, so a frame change that
    // moves the client area also reports WM_MOVE and WM_SIZE.
    if (client.x != oldClient.x || client.y != oldClient.y)
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    if (!(w = Peek(hwnd))) return TRUE;
    if (cw != oldCw || ch != oldCh) SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    if (!(w = Peek(hwnd))) return TRUE;
    if (top && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (w->style & WS_VISIBLE))
        Activate(hwnd, WA_ACTIVE, false);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Win(hwnd);
    if (!w || !rect) return FALSE;
    POINT p = WindowOriginScreen(w);
    *rect = RECT{p.x, p.y, p.x + w->Width(), p.y + w->Height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Win(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, ClientWidth(w), ClientHeight(w)};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = Win(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = Win(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ClientOriginScreen(w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

HWND GetParent(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w) return nullptr;
    // A top-level window's owner is returned here.
    return w->IsChild() ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = Win(hwnd);
    if (!w) return nullptr;
    if (flags == GA_PARENT) return w->IsChild() ? w->parent : nullptr;
    if (flags == GA_ROOT) return Root(w)->self;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = Win(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
    auto& list = SiblingList(w);
    auto it = std::find(list.begin(), list.end(), hwnd);
    switch (relation) {
        case GW_HWNDFIRST:
            // Sibling relations follow the Z-order list, topmost first.
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            return (it + 1 == list.end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return (it == list.begin()) ? nullptr : *(it - 1);
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
    }
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = Win(hwnd);
    return (w && w->IsChild()) ? static_cast<int>(w->id) : 0;
}

// ===========================================================================
// Window longs and text
// ===========================================================================

LONG_PTR GetWindowLongW(HWND hwnd, int index) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWL_STYLE:
            return static_cast<LONG_PTR>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(w->exStyle);
        case GWL_ID:
            return w->IsChild() ? w->id : 0;
        case GWL_USERDATA:
            return w->userData;
        case GWL_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWL_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
        default:
            // The index is a byte offset into the extra bytes, and a whole LONG_PTR must fit. With
            // 16 extra bytes and an 8-byte LONG_PTR, offsets 0 to 8 are valid.
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
                LONG_PTR v;
                std::copy_n(w->extra.data() + index, sizeof v, reinterpret_cast<unsigned char*>(&v));
                return v;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

namespace {

// GWL_HWNDPARENT of a top-level window: a new owner (the top-level window of
// `owner`; null: none). The owner is what the window is kept in front of, is
// destroyed with and gives the activation back to. A child window, a stale
// handle or an owner that the window owns itself changes nothing.
LONG_PTR SetOwner(Window* w, HWND owner) {
    Window* o = nullptr;
    if (owner) {
        o = Root(Win(owner));
        if (!o) return 0;
    }
    // Walks the new owner's chain; meeting `w` would create an ownership cycle.
    for (Window* up = o; up; up = Peek(up->owner)) {
        if (up == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    if (w->IsChild() || (o && o->destroying)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const HWND old = w->owner;
    w->owner = o ? o->self : nullptr;
    UpdateHints();
    return reinterpret_cast<LONG_PTR>(old);
}

}  // namespace

LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = Win(hwnd);
    if (!w) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWL_WNDPROC:
            if (!value) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWL_STYLE:
            old = static_cast<LONG_PTR>(w->style);
            // Visibility and the child bit change only through their own calls.
            w->style =
                (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_CHILD)) | (w->style & (WS_VISIBLE | WS_CHILD));
            if (!w->IsChild()) UpdateHints();
            return old;
        case GWL_EXSTYLE:
            old = static_cast<LONG_PTR>(w->exStyle);
            w->exStyle = static_cast<DWORD>(value);
            if (!w->IsChild()) UpdateHints();
            return old;
        case GWL_HWNDPARENT:
            return SetOwner(w, reinterpret_cast<HWND>(value));
        case GWL_ID:
            old = w->id;
            // Only a child stores an identifier, but the old value is returned either way.
            if (w->IsChild()) w->id = value;
            return old;
        case GWL_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWL_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
                std::copy_n(w->extra.data() + index, sizeof old, reinterpret_cast<unsigned char*>(&old));
                std::copy_n(reinterpret_cast<unsigned char*>(&value), sizeof value, w->extra.data() + index);
                return old;
            }
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!Win(hwnd)) return FALSE;
    // The text goes through WM_SETTEXT, so the window procedure decides how it is stored.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (!Win(hwnd) || !buffer || maxCount <= 0) return 0;
    // The buffer is emptied in case the window procedure writes nothing.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (!Win(hwnd)) return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return host::CurrentHost().ScreenWidth();
        case SM_CYSCREEN:
            return host::CurrentHost().ScreenHeight();
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVTHUMB:
            // The 17 matches the scroll bar width used by ClientRectInWindow and
            // VerticalScrollBarRect.
            return 17;
        case SM_CYCAPTION:
            return 23;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYMENU:
            return 20;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        default:
            return 0;
    }
}

// ===========================================================================
// Menus of top-level windows
// ===========================================================================

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = Win(hwnd);
    if (!w) return FALSE;
    if (w->IsChild() || (menu && !FindObject(menu, Kind::Menu))) {
        // With a non-null menu this error is reported even when the window is a child.
        SetLastError(menu ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int cw = ClientWidth(w), ch = ClientHeight(w);
    w->menu = menu;
    RecalcFrame(w);
    InvalidateTree(w, true);
    // WM_SIZE goes out only when adding or removing the bar changed the client size.
    if (cw != ClientWidth(w) || ch != ClientHeight(w))
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = Win(hwnd);
    return (w && !w->IsChild()) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window* w = Win(hwnd);
    if (!w || w->IsChild()) return FALSE;
    const int before = w->menuHeight;
    RecalcFrame(w);
    // A new bar height changes the client area; otherwise only the frame is repainted.
    if (before != w->menuHeight) {
        InvalidateTree(w, true);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(w), ClientHeight(w)));
    } else {
        RedrawNonClient(hwnd);
    }
    return TRUE;
}

namespace platform::wm {

std::vector<HWND> TopLevelWindows() {
    // Returns a copy, so callers can destroy windows while walking it.
    return WmState().topLevels;
}

RECT MenuBarRect(HWND hwnd) {
    Window* w = Peek(hwnd);
    if (!w || !w->menuHeight) return RECT{};
    return RECT{w->border, w->border, w->Width() - w->border, w->border + w->menuHeight};
}

RECT VerticalScrollBarRect(HWND hwnd) {
    Window* w = Peek(hwnd);
    if (!w || !w->vscroll) return RECT{};
    RECT c = ClientRectInWindow(w);
    // The bar sits right of the client area, at most 17 pixels wide and cut at the right border.
    // For the 200x100 example it is {181, 22, 198, 98}.
    return RECT{c.right, c.top, std::min(c.right + 17, w->Width() - w->border), c.bottom};
}

host::WindowId HostWindowOf(HWND hwnd) {
    Window* w = Peek(hwnd);
    // Child windows map to the host window of their top-level root.
    w = Root(w);
    return w ? w->hostId : 0;
}

HWND WindowOfHost(host::WindowId id) {
    for (HWND t : WmState().topLevels)
        if (Window* w = Peek(t); w && w->hostId == id) return t;
    return nullptr;
}

std::u16string ClipboardText() {
    return host::CurrentHost().ClipboardText();
}
void SetClipboardText(const std::u16string& text) {
    host::CurrentHost().SetClipboardText(text);
}

}  // namespace platform::wm
