// What the SDL host does with Xlib itself, on the X11 video driver: reading
// the desktop's density (DesktopScale, in sdl_scale.h), filtering X protocol
// errors that are harmless to us, presenting pixels without a copy, and
// telling the desktop's window manager what each window is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/host.h"

struct SDL_Window;

namespace platform::host::sdl {

// Xlib's default answer to a protocol error ends the process. SDL wakes its
// waiting event loop by sending a message, over a second connection, to one
// of our windows; when the loop has woken for another reason and the program
// destroys that window at once (a menu closed by a key, a dialog answered),
// the X server may see the destruction first and reject the message with
// BadWindow. The loop is awake anyway, so that error, and any BadWindow of a
// message sent to a window already gone, is ignored; every other error goes
// to the handler that was in place before. Installed once per process, after
// SDL has set up its own handler; calling it again changes nothing.
void InstallX11ErrorFilter();

// Maps or unmaps a pop-up window (a menu drop-down) without SDL. On a display
// without a window manager SDL_ShowWindow hands the keyboard focus to every
// window it shows. Even when the focus is given back at once, SDL lets go of
// every key held when a window loses the focus and presses the modifiers
// still held again when one gains it: the program would see Alt released and
// pressed in the middle of Alt+F, and an Alt press ends the menu the pop-up
// belongs to. SDL makes its menu windows override-redirect, so mapping one
// needs no window manager and leaves the focus where it is. False, changing
// nothing, when the window is not an X window.
bool X11SetPopupMapped(SDL_Window* window, bool mapped);

// The character the keyboard layout gives a key with Shift as `shift` says,
// in the layout group in use, Alt and Control aside: what Alt+key stands for.
// `sym` is the key's SDL keycode, its unshifted character; the key is found
// through it on the connection of `window`. 0 when the window is not an X
// window, or the layout gives the key no character this can name (Latin-1
// and Unicode keysyms only).
char32_t X11KeyCharacter(SDL_Window* window, std::int32_t sym, bool shift);

// Shows window pixels straight from the caller's buffer with XPutImage, for
// windows whose visual stores 0x00RRGGBB pixels as they are (the usual 24-bit
// TrueColor visual). SDL's window surface would keep a second whole copy of
// every window beside the window manager's composed pixels; this way the
// composed pixels are the only copy, and a window whose pixels the desktop
// lost is painted again from them (the host reports it as exposed).
class X11Presenter {
public:
    // Null unless SDL's video driver is "x11".
    static std::unique_ptr<X11Presenter> Make(const char* videoDriver);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // The X window behind `window` when its pixels can be put directly;
    // 0 when they must go through SDL's window surface.
    unsigned long Target(SDL_Window* window);
    // Puts the rectangles (each inside width x height) of the frame
    // `pixels` (0x00RRGGBB, row by row) at the same place in the window.
    void Put(unsigned long target, const std::uint32_t* pixels, int width, int height,
             const std::vector<Rect>& rects);

private:
    X11Presenter() = default;
    struct Connection;
    std::unique_ptr<Connection> x_;
};

// Writes what host::WindowHints say into the X properties that window
// managers read (ICCCM, the extended window manager hints, the Motif hints).
// SDL sets some of them from its window flags, once, when it makes a window;
// these calls come after it and replace them, so they say what the hints say
// rather than what SDL's flags can express: a dialog type, the title-bar
// buttons one by one, a dialog of the whole program, modality.
class X11Hints {
public:
    // Null unless SDL's video driver is "x11".
    static std::unique_ptr<X11Hints> Make(const char* videoDriver);
    ~X11Hints();
    X11Hints(const X11Hints&) = delete;
    X11Hints& operator=(const X11Hints&) = delete;

    // The properties a client may change at any time: the window type
    // (_NET_WM_WINDOW_TYPE), the functions and decorations the window manager
    // offers (_MOTIF_WM_HINTS: moving, closing, minimising and maximising as
    // the hints say, never resizing), WM_TRANSIENT_FOR (the owner's window,
    // the root window for a dialog of the whole program, or none) and the
    // window group of WM_HINTS, led by the first framed window given here.
    void SetProperties(SDL_Window* window, const WindowHints& hints, SDL_Window* owner);
    // The window states the hints decide (_NET_WM_STATE: modal, skip taskbar,
    // skip pager, above). Before a window is mapped they go into its property
    // beside the states already there; once it is mapped the window manager
    // owns the property and is asked for each state that differs from
    // `before`.
    void SetStatesBeforeMap(SDL_Window* window, const WindowHints& hints);
    void ChangeStates(SDL_Window* window, const WindowHints& before, const WindowHints& hints);

private:
    X11Hints() = default;
    // The X window of `window` on the connection the atoms were interned on
    // (interning them on first use); 0 when there is none.
    unsigned long Prepare(SDL_Window* window);
    struct Atoms;
    std::unique_ptr<Atoms> atoms_;  // interned on first use, on SDL's connection
    unsigned long leader_ = 0;
};

}  // namespace platform::host::sdl
