// Launch feedback: the desktop's startup-notification protocol, on X11. A
// desktop that starts the program from an entry with StartupNotify=true puts
// an identifier in DESKTOP_STARTUP_ID and shows a busy pointer or a spinner
// until the program says its window is up, with a "remove" message for that
// identifier sent to the root window in client messages of 20 bytes each
// (_NET_STARTUP_INFO_BEGIN, then _NET_STARTUP_INFO).
//
// The host takes the identifier out of the environment as it starts, so
// that programs it starts later (the link opener) neither end nor reuse that
// launch; it tags the first window it shows with _NET_STARTUP_ID before the
// window maps, which tells the window manager the window belongs to the
// launch, and sends "remove" once the window has mapped.
#pragma once

#include <array>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::host::sdl {

// DESKTOP_STARTUP_ID, removed from the environment; empty when it was not
// set. To be called before the process starts any thread, as every change
// to the environment must be.
std::string TakeStartupId();

// The message that ends the launch `id`: "remove: ID=<id>", the value in
// double quotes, with backslashes before quotes and backslashes, when it
// holds a blank, a quote or a backslash.
std::string StartupRemoveMessage(const std::string& id);

// A message as the client messages carry it: pieces of 20 bytes, the last
// one holding the terminating nul and zeros after it.
std::vector<std::array<char, 20>> StartupMessagePieces(const std::string& message);

// Before `window` first shows: its _NET_STARTUP_ID property is `id`.
// Nothing on another video driver than X11.
void TagWithStartupId(SDL_Window* window, const std::string& id);

// Once `window` has mapped: the "remove" message for `id`, sent from it to
// its root window. Nothing on another video driver than X11.
void EndLaunchFeedback(SDL_Window* window, const std::string& id);

}  // namespace platform::host::sdl
