// Launch feedback (see sdl_launch.h). SDL's own X connection is borrowed
// for the property and the messages, on the GUI thread like everything else.

// Xlib defines macros (None, Bool, Status) that our headers use as names:
// it comes last.
#include "platform/host/sdl/sdl_launch.h"

#include <cstdlib>
#include <cstring>

#include <SDL_syswm.h>  // brings Xlib with it
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::host::sdl {

namespace {

constexpr std::size_t kPiece = 20;  // the data bytes of one client message in format 8

// The X display and window behind an SDL window; false on another driver.
bool X11Window(SDL_Window* window, Display** display, ::Window* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return *display && *xwindow;
}

}  // namespace

std::string TakeStartupId() {
    const char* value = std::getenv("DESKTOP_STARTUP_ID");
    std::string id = value ? value : "";
    unsetenv("DESKTOP_STARTUP_ID");
    return id;
}

std::string StartupRemoveMessage(const std::string& id) {
    if (id.find_first_of(" \"\\") == std::string::npos) return "remove: ID=" + id;
    std::string quoted = "\"";
    for (char c : id) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "remove: ID=" + quoted + "\"";
}

std::vector<std::array<char, 20>> StartupMessagePieces(const std::string& message) {
    std::vector<std::array<char, 20>> pieces;
    const std::size_t length = message.size() + 1;  // with the terminating nul
    for (std::size_t at = 0; at < length; at += kPiece) {
        std::array<char, 20> piece{};
        if (at < message.size()) message.copy(piece.data(), kPiece, at);
        pieces.push_back(piece);
    }
    return pieces;
}

void TagWithStartupId(SDL_Window* window, const std::string& id) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (id.empty() || !X11Window(window, &display, &xwindow)) return;
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_STARTUP_ID", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(id.data()), static_cast<int>(id.size()));
    XFlush(display);
}

void EndLaunchFeedback(SDL_Window* window, const std::string& id) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (id.empty() || !X11Window(window, &display, &xwindow)) return;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, xwindow, &attrs)) return;
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    bool first = true;
    // Whoever watches launches listens for property changes on the root
    // window, so the messages go to the clients that selected those.
    for (const std::array<char, 20>& piece : StartupMessagePieces(StartupRemoveMessage(id))) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = xwindow;  // the sender: the pieces are joined per window
        event.xclient.message_type = first ? begin : more;
        event.xclient.format = 8;
        std::memcpy(event.xclient.data.b, piece.data(), kPiece);
        XSendEvent(display, attrs.root, False, PropertyChangeMask, &event);
        first = false;
    }
    XFlush(display);
}

}  // namespace platform::host::sdl
