// The compose table's cache. On X11, SDL opens an input method as its video
// starts, and libX11's built-in one reads the locale's compose table: the
// dead keys and Compose sequences, a text file of half a megabyte for UTF-8
// locales, parsed anew by every program at every start (most of the
// instructions a bare SDL program runs before its first frame). libX11 keeps
// a compiled copy of the table where the user has a cache folder for it: the
// folder XCOMPOSECACHE names, or ~/.compose-cache when it exists (never for
// root); opening the input method from that copy costs a fiftieth of the
// parse, with the same sequences. Neither folder is there unless someone
// made it, so the host offers libX11 a folder of its own under the user's
// cache folder while SDL opens the input method, and takes the variable
// back out of the environment afterwards, so that programs it starts later
// see the environment the user gave it.
#pragma once

#include <string>

namespace platform::host::sdl {

// $XDG_CACHE_HOME/kelvo/compose (XDG_CACHE_HOME when absolute, else
// $HOME/.cache), made when missing. The cache folder itself is made when
// missing too, as the XDG rules say; the two folders below it are made
// owner-only, opened without following a link, and must belong to the user
// and be writable by no one else. Empty when any of that fails: then the
// table is parsed as before and nothing else changes.
std::string ComposeCacheFolder();

// Before SDL's video starts: XCOMPOSECACHE names ComposeCacheFolder(), unless
// the user chose a compose cache already (XCOMPOSECACHE set, or a
// ~/.compose-cache folder, which libX11 uses on its own). True when the
// variable was set here; then WithdrawComposeCache() takes it out again once
// SDL's video has started or failed to start; after a failure (no display
// answered, so no input method was opened) it also removes the folders the
// offer made, so that a start that shows nothing leaves nothing behind. Both
// change the environment: to be called before the process starts any
// thread.
bool OfferComposeCache();
void WithdrawComposeCache(bool videoStarted);

}  // namespace platform::host::sdl
