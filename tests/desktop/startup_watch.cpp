// Watches the root window of DISPLAY for startup-notification messages, as a
// desktop's launcher does: client messages _NET_STARTUP_INFO_BEGIN and
// _NET_STARTUP_INFO of 20 bytes each, joined per sending window up to the
// terminating nul. Prints "ready" once it listens, then every whole message
// on a line of its own. Ends after SECONDS (default 60) with exit code 0, or
// at once with 1 when the display cannot be opened.
// Usage: startup_watch [SECONDS]
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include <X11/Xlib.h>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_watch: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // The messages are sent to the clients that listen for property changes
    // on the root window.
    XSelectInput(display, root, PropertyChangeMask | SubstructureNotifyMask);
    const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<Window, std::string> partial;  // messages under way, by sender
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.format != 8) continue;
        const Atom type = event.xclient.message_type;
        if (type != begin && type != more) continue;
        const Window from = event.xclient.window;
        if (type == begin)
            partial[from].clear();
        else if (!partial.count(from))
            continue;  // a continuation without a beginning
        std::string& text = partial[from];
        for (int i = 0; i < 20; ++i) {
            const char c = event.xclient.data.b[i];
            if (c == '\0') {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
                partial.erase(from);
                break;
            }
            text += c;
        }
    }
    XCloseDisplay(display);
    return 0;
}
