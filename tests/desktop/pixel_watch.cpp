// Measures what a person waits for at start-up: starts PROGRAM and reports
// how long after its start one pixel of its window shows the given colour on
// the screen. It watches the root window for the program's window to be
// mapped (the first top-level window whose _NET_WM_PID is the program's, or
// that has none), then reads that one pixel of the root window about every
// half millisecond until it has the colour. The point is in the window's
// content coordinates, so it holds wherever the window is placed.
//
// Prints on standard output, each on a line of its own:
//   pid PID            at once, the program's process id
//   start SECONDS      the wall-clock time just before the program was
//                      started (seconds since the epoch, microseconds)
//   pixel-ms MS        milliseconds from that start until the pixel had the
//                      colour, or "pixel-ms none" when it had not after
//                      TIMEOUT seconds (default 20) or the program ended
// The program's standard output goes to /dev/null; its standard error is
// this program's. After the pixel, this program waits for PROGRAM to end and
// exits with its exit code (or 128 + the signal that ended it), so a script
// can end the program by its pid and then wait for this one.
// Usage: pixel_watch X Y RRGGBB [TIMEOUT] -- PROGRAM [ARGS...]
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

double MonotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The _NET_WM_PID of `window`, or 0 when it has none.
long WindowPid(Display* display, Window window, Atom pid_atom) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// The colour of one pixel of a TrueColor screen as 0xRRGGBB.
unsigned long Rgb(const Visual* visual, unsigned long pixel) {
    unsigned long rgb = 0;
    for (unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask}) {
        int shift = 0;
        while (mask && !(mask >> shift & 1))
            ++shift;
        const unsigned long bits = mask >> shift;
        const unsigned long value = (pixel & mask) >> shift;
        rgb = rgb << 8 | (bits ? value * 255 / bits : 0);
    }
    return rgb;
}

int Usage() {
    std::fprintf(stderr, "usage: pixel_watch X Y RRGGBB [TIMEOUT] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int dashes = 1;
    while (dashes < argc && std::strcmp(argv[dashes], "--") != 0)
        ++dashes;
    if (dashes < 4 || dashes > 5 || dashes + 1 >= argc) return Usage();
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const unsigned long want = std::strtoul(argv[3], nullptr, 16);
    const double timeout_ms = (dashes == 5 ? std::atof(argv[4]) : 20.0) * 1000;

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pixel_watch: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    const double start = MonotonicMs();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[dashes + 1], argv + dashes + 1);
        std::fprintf(stderr, "pixel_watch: cannot start %s\n", argv[dashes + 1]);
        _exit(127);
    }
    std::printf("pid %d\nstart %lld.%06ld\n", static_cast<int>(child), static_cast<long long>(wall.tv_sec),
                wall.tv_nsec / 1000);
    std::fflush(stdout);

    Window window = 0;
    int rx = 0, ry = 0;  // the point on the root window
    double seen = -1;
    int status = 0;
    bool ended = false;
    while (seen < 0 && MonotonicMs() - start < timeout_ms) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            Window moved = 0;
            if (event.type == MapNotify && !window && !event.xmap.override_redirect) {
                const long pid = WindowPid(display, event.xmap.window, pid_atom);
                if (pid == 0 || pid == child) window = moved = event.xmap.window;
            } else if (event.type == ConfigureNotify && event.xconfigure.window == window) {
                moved = window;
            }
            Window unused;
            if (moved) XTranslateCoordinates(display, window, root, x, y, &rx, &ry, &unused);
        }
        if (window) {
            XImage* image = XGetImage(display, root, rx, ry, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                if (Rgb(visual, XGetPixel(image, 0, 0)) == want) seen = MonotonicMs() - start;
                XDestroyImage(image);
            }
        }
        if (seen < 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            timespec half{0, 500000};
            if (window)
                nanosleep(&half, nullptr);
            else
                poll(&fd, 1, 1);
        }
    }
    if (seen >= 0)
        std::printf("pixel-ms %.1f\n", seen);
    else
        std::printf("pixel-ms none\n");
    std::fflush(stdout);
    XCloseDisplay(display);
    if (!ended) waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
