// The X side of the SDL host (see sdl_x11.h). The desktop's scale comes from
// the Xft.dpi resource, read through a short connection of its own, because
// the factor is needed before SDL has a window whose connection could be
// borrowed; the presenter borrows SDL's connection once windows exist.

// Xlib defines macros (None, Bool, Status) that our headers use as names:
// it comes last.
#include "platform/host/sdl/sdl_x11.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/sdl/sdl_scale.h"

#include <SDL_syswm.h>  // brings Xlib with it
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

namespace platform::host::sdl {

namespace {

XErrorHandler g_previousHandler = nullptr;

// The X connection and window behind an SDL window; false when it has none.
bool XWindowOf(SDL_Window* window, Display** display, ::Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

int FilterX11Error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

}  // namespace

void InstallX11ErrorFilter() {
    const XErrorHandler previous = XSetErrorHandler(FilterX11Error);
    if (previous != FilterX11Error) g_previousHandler = previous;
}

int DesktopScale(const char* videoDriver) {
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) return 1;
    Display* display = XOpenDisplay(nullptr);  // DISPLAY, as SDL opened it
    if (!display) return 1;
    // The resources the desktop loaded into the server (xrdb), or else the
    // user's ~/.Xdefaults: where every Xft program looks.
    const char* dpi = XGetDefault(display, "Xft", "dpi");
    const int scale = dpi ? ScaleFromDpi(ParseDpi(dpi)) : 1;
    XCloseDisplay(display);
    return scale;
}

bool X11SetPopupMapped(SDL_Window* window, bool mapped) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return false;
    if (mapped)
        XMapRaised(display, xwindow);
    else
        XUnmapWindow(display, xwindow);
    XFlush(display);
    return true;
}

namespace {

// The character of a keysym, for the keysyms that name one directly: Latin-1
// (the keysym is the code point) and those made from a code point.
char32_t CharacterOfKeysym(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<char32_t>(keysym);
    if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) return static_cast<char32_t>(keysym - 0x01000000);
    return 0;
}

}  // namespace

char32_t X11KeyCharacter(SDL_Window* window, std::int32_t sym, bool shift) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (sym < 0x20 || sym > 0x10FFFF || !XWindowOf(window, &display, &xwindow)) return 0;
    // The keysym of SDL's character (the reverse of CharacterOfKeysym).
    const KeySym plain = sym <= 0xFF ? static_cast<KeySym>(sym) : 0x01000000 + static_cast<KeySym>(sym);
    const KeyCode code = XKeysymToKeycode(display, plain);
    if (!code) return 0;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) state.group = 0;
    const KeySym typed = XkbKeycodeToKeysym(display, code, state.group, shift ? 1 : 0);
    return CharacterOfKeysym(typed);
}

// --- Presenting without a copy ----------------------------------------------

struct X11Presenter::Connection {
    Display* display = nullptr;  // SDL's connection, borrowed
    GC gc = nullptr;             // one for every window of the depth below
    int depth = 0;
};

std::unique_ptr<X11Presenter> X11Presenter::Make(const char* videoDriver) {
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) return nullptr;
    std::unique_ptr<X11Presenter> p(new X11Presenter);
    p->x_ = std::make_unique<Connection>();
    return p;
}

X11Presenter::~X11Presenter() {
    if (x_->gc) XFreeGC(x_->display, x_->gc);
}

unsigned long X11Presenter::Target(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return 0;
    if (x_->display && display != x_->display) return 0;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, xwindow, &attrs) || !attrs.visual) return 0;
    const Visual* v = attrs.visual;
    // Our pixels in memory are the bytes B, G, R, 0: a 32-bit little-endian
    // image of a visual with these masks takes them unchanged. SDL gives its
    // windows a DirectColor visual where there is one, with a colour map
    // that maps every value to itself, as SDL's own window surface relies on.
    const bool sameLayout = (v->c_class == TrueColor || v->c_class == DirectColor) &&
                            v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF &&
                            ImageByteOrder(display) == LSBFirst && (attrs.depth == 24 || attrs.depth == 32);
    if (!sameLayout) return 0;
    if (!x_->gc) {
        x_->display = display;
        x_->depth = attrs.depth;
        x_->gc = XCreateGC(display, xwindow, 0, nullptr);
        if (!x_->gc) return 0;
    }
    return attrs.depth == x_->depth ? xwindow : 0;
}

void X11Presenter::Put(unsigned long target, const std::uint32_t* pixels, int width, int height,
                       const std::vector<Rect>& rects) {
    if (!x_->gc || !target || rects.empty()) return;
    // An image header over the caller's pixels; Xlib splits a large put
    // into requests the server takes. The pixels stay the caller's.
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = x_->depth;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image)) return;
    for (const Rect& r : rects)
        XPutImage(x_->display, target, x_->gc, &image, r.x, r.y, r.x, r.y, r.w, r.h);
    XFlush(x_->display);
}

// --- What the window manager is told ------------------------------------------

namespace {

// The Motif hints, as window managers read them: five 32-bit items.
constexpr long kMwmFunctions = 1, kMwmDecorations = 2;  // which items below count
constexpr long kMwmFuncMove = 4, kMwmFuncMinimize = 8, kMwmFuncMaximize = 16, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16, kMwmDecorMinimize = 32,
               kMwmDecorMaximize = 64;

// _NET_WM_STATE client messages.
constexpr long kStateRemove = 0, kStateAdd = 1;
constexpr long kSourceApplication = 1;

const char* const kAtomNames[] = {
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_MOTIF_WM_HINTS",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_ABOVE",
};
constexpr int kAtomCount = sizeof kAtomNames / sizeof kAtomNames[0];
enum AtomIndex {
    kType,
    kTypeNormal,
    kTypeDialog,
    kTypePopupMenu,
    kMotifHints,
    kState,
    kStateModal,  // the states the hints decide, in the order of WantedStates
    kStateSkipTaskbar,
    kStateSkipPager,
    kStateAbove,
};
constexpr int kStateCount = 4;

// Whether each state the hints decide is wanted, from kStateModal on.
void WantedStates(const WindowHints& hints, bool wanted[kStateCount]) {
    wanted[0] = hints.modal;
    wanted[1] = wanted[2] = !hints.taskbar;
    wanted[3] = hints.topMost;
}

}  // namespace

struct X11Hints::Atoms {
    Display* display = nullptr;  // SDL's connection, borrowed
    Atom atom[kAtomCount] = {};
};

std::unique_ptr<X11Hints> X11Hints::Make(const char* videoDriver) {
    if (!videoDriver || std::strcmp(videoDriver, "x11") != 0) return nullptr;
    return std::unique_ptr<X11Hints>(new X11Hints);
}

X11Hints::~X11Hints() = default;

unsigned long X11Hints::Prepare(SDL_Window* window) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!XWindowOf(window, &display, &xwindow)) return 0;
    if (!atoms_) {
        atoms_ = std::make_unique<Atoms>();
        atoms_->display = display;
        XInternAtoms(display, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_->atom);
    }
    return display == atoms_->display ? xwindow : 0;
}

void X11Hints::SetProperties(SDL_Window* window, const WindowHints& hints, SDL_Window* owner) {
    const ::Window w = Prepare(window);
    if (!w) return;
    Display* d = atoms_->display;
    const Atom* a = atoms_->atom;

    const Atom type = hints.type == WindowType::Dialog  ? a[kTypeDialog]
                      : hints.type == WindowType::Popup ? a[kTypePopupMenu]
                                                        : a[kTypeNormal];
    XChangeProperty(d, w, a[kType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);

    long motif[5] = {kMwmFunctions | kMwmDecorations, 0, 0, 0, 0};
    if (hints.type != WindowType::Popup) {
        motif[1] = kMwmFuncMove | (hints.closeBox ? kMwmFuncClose : 0) |
                   (hints.minimizeBox ? kMwmFuncMinimize : 0) | (hints.maximizeBox ? kMwmFuncMaximize : 0);
        motif[2] = kMwmDecorBorder | kMwmDecorTitle | (hints.closeBox ? kMwmDecorMenu : 0) |
                   (hints.minimizeBox ? kMwmDecorMinimize : 0) | (hints.maximizeBox ? kMwmDecorMaximize : 0);
    }
    XChangeProperty(d, w, a[kMotifHints], a[kMotifHints], 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);

    Display* ownerDisplay = nullptr;
    ::Window ownerWindow = 0;
    if (owner && XWindowOf(owner, &ownerDisplay, &ownerWindow) && ownerDisplay == d) {
        XSetTransientForHint(d, w, ownerWindow);
    } else if (hints.transientForProgram) {
        // The root window: transient for every window of its group.
        XWindowAttributes attrs;
        if (XGetWindowAttributes(d, w, &attrs)) XSetTransientForHint(d, w, attrs.root);
    } else {
        XDeleteProperty(d, w, XA_WM_TRANSIENT_FOR);
    }

    if (!leader_ && hints.type != WindowType::Popup) leader_ = w;
    if (leader_) {
        XWMHints* wm = XGetWMHints(d, w);
        XWMHints fresh{};
        XWMHints* use = wm ? wm : &fresh;
        use->flags |= WindowGroupHint;
        use->window_group = leader_;
        XSetWMHints(d, w, use);
        if (wm) XFree(wm);
    }
    XFlush(d);
}

void X11Hints::SetStatesBeforeMap(SDL_Window* window, const WindowHints& hints) {
    const ::Window w = Prepare(window);
    if (!w) return;
    Display* d = atoms_->display;
    const Atom* a = atoms_->atom;
    std::vector<Atom> states;
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, a[kState], 0, 64, False, XA_ATOM, &actualType, &actualFormat, &count, &after,
                           &data) == Success &&
        data) {
        if (actualType == XA_ATOM && actualFormat == 32) {
            const Atom* have = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                if (std::find(a + kStateModal, a + kStateModal + kStateCount, have[i]) ==
                    a + kStateModal + kStateCount)
                    states.push_back(have[i]);
            }
        }
        XFree(data);
    }
    bool wanted[kStateCount];
    WantedStates(hints, wanted);
    for (int i = 0; i < kStateCount; ++i) {
        if (wanted[i]) states.push_back(a[kStateModal + i]);
    }
    XChangeProperty(d, w, a[kState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    XFlush(d);
}

void X11Hints::ChangeStates(SDL_Window* window, const WindowHints& before, const WindowHints& hints) {
    const ::Window w = Prepare(window);
    if (!w) return;
    Display* d = atoms_->display;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, w, &attrs)) return;
    bool had[kStateCount], wanted[kStateCount];
    WantedStates(before, had);
    WantedStates(hints, wanted);
    for (int i = 0; i < kStateCount; ++i) {
        if (had[i] == wanted[i]) continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = atoms_->atom[kState];
        e.xclient.format = 32;
        e.xclient.data.l[0] = wanted[i] ? kStateAdd : kStateRemove;
        e.xclient.data.l[1] = static_cast<long>(atoms_->atom[kStateModal + i]);
        e.xclient.data.l[3] = kSourceApplication;
        XSendEvent(d, attrs.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    }
    XFlush(d);
}

}  // namespace platform::host::sdl
