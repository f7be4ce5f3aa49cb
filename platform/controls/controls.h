// The stand-in's own controls, as the window manager calls them: the system
// window classes ("Button", "static", "edit") and the message box's.
#pragma once

#include "platform/winapi.h"

namespace platform::controls {

// Called once, before the first window is created.
void RegisterSystemClasses();

}  // namespace platform::controls
