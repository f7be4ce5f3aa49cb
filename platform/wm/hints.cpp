// What the desktop is told about each top-level window (host::WindowHints),
// derived from the window's styles, its owner and which windows are disabled,
// and handed to the host whenever any of them changes.
//
// The rules, as the system's shell and window manager read the same styles:
// - a window without a full caption is a bare pop-up (a menu drop-down);
//   one with WS_EX_DLGMODALFRAME is a dialog box;
// - the title bar offers close with WS_SYSMENU, minimise with
//   WS_MINIMIZEBOX and maximise with WS_MAXIMIZEBOX, nothing else;
// - a taskbar button (and a place in the window switcher) belongs to windows
//   without an owner that are not tool windows, or that ask for one with
//   WS_EX_APPWINDOW;
// - a window is kept in front of its owner; a dialog without an owner belongs
//   to the whole program and is kept in front of all of its windows;
// - a dialog is modal while it holds its owner disabled, or, without an
//   owner, while every other window of the program is disabled (a task-modal
//   message box).
#include "platform/wm/wm_state.h"

namespace platform::wm {

namespace {

bool IsPopup(const Window* w) {
    return (w->style & WS_CAPTION) != WS_CAPTION;
}

bool Disabled(const Window* w) {
    return (w->style & WS_DISABLED) != 0;
}

// True when at least one other framed window of the program exists and
// every one of them is disabled.
bool HoldsEveryOtherWindow(const Window* w) {
    bool any = false;
    for (HWND t : WmState().topLevels) {
        const Window* o = Peek(t);
        if (!o || o == w || o->destroying || IsPopup(o)) continue;
        if (!Disabled(o)) return false;
        any = true;
    }
    return any;
}

}  // namespace

host::WindowHints HintsOf(const Window* w) {
    host::WindowHints h;
    const bool popup = IsPopup(w);
    h.type = popup                                ? host::WindowType::Popup
             : (w->exStyle & WS_EX_DLGMODALFRAME) ? host::WindowType::Dialog
                                                  : host::WindowType::Normal;
    h.closeBox = !popup && (w->style & WS_SYSMENU);
    h.minimizeBox = !popup && (w->style & WS_MINIMIZEBOX);
    h.maximizeBox = !popup && (w->style & WS_MAXIMIZEBOX);
    const Window* owner = Peek(w->owner);
    h.taskbar = !popup && ((w->exStyle & WS_EX_APPWINDOW) || (!(w->exStyle & WS_EX_TOOLWINDOW) && !owner));
    h.topMost = (w->exStyle & WS_EX_TOPMOST) != 0;
    h.transientFor = owner ? owner->hostId : 0;
    const bool dialog = h.type == host::WindowType::Dialog;
    h.transientForProgram = dialog && !owner;
    h.modal = dialog && (owner ? Disabled(owner) : HoldsEveryOtherWindow(w));
    return h;
}

HWND HolderOf(const Window* disabled) {
    HWND forProgram = nullptr;
    for (HWND t : WmState().topLevels) {
        const Window* o = Peek(t);
        if (!o || o == disabled || Disabled(o) || !(o->style & WS_VISIBLE) || o->destroying) continue;
        if (o->owner == disabled->self) return t;
        if (!forProgram && o->hints.transientForProgram && o->hints.modal) forProgram = t;
    }
    return forProgram;
}

void UpdateHints() {
    for (HWND t : WmState().topLevels) {
        Window* w = Peek(t);
        if (!w || w->destroying || !w->hostId) continue;
        const host::WindowHints h = HintsOf(w);
        if (h == w->hints) continue;
        w->hints = h;
        host::CurrentHost().SetHints(w->hostId, h);
    }
}

}  // namespace platform::wm
