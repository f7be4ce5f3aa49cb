// What the files of platform/controls share among themselves: the class
// registrations that RegisterSystemClasses runs, a control's text and
// notifications, and the window manager's drawing and caption helpers under
// their short names.
#pragma once

#include <string>

#include "platform/winapi.h"
#include "platform/wm/frame_draw.h"
#include "platform/wm/menu_model.h"
#include "platform/wm/window_states.h"

namespace platform::controls {

using wm::AccessKeyOf;
using wm::DefaultGuiFont;
using wm::DrawAccessText;
using wm::DrawRaisedEdge;
using wm::DrawSunkenEdge;
using wm::FillSys;
using wm::MeasureAccessText;
using wm::StripAccessMarks;
using wm::WindowStates;

// Registers one of our window classes: its procedure, class style and the
// system cursor shown over it; no icon, no background brush (each control
// paints its whole client area).
void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style, LPCWSTR cursor);

void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterMessageBoxClass();

// The window text through WM_GETTEXT.
std::u16string WindowText(HWND hwnd);

// Sends WM_COMMAND with a notification code from a child control to its parent.
void NotifyParent(HWND control, WORD code);

}  // namespace platform::controls
