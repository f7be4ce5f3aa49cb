// The SDL backend: real windows on the desktop (X11 or Wayland) through SDL2.
// Only the host selection (platform/host/host.cpp) names it.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform::host {

// Starts SDL and returns the host; null with `error` set when no display is
// available or an SDL host already runs in this process.
std::unique_ptr<Host> MakeSdlHost(std::string* error);

}  // namespace platform::host
