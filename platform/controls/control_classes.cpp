// The controls' window classes ("Button", "static", "edit" and the message
// box's private class), and what every control does with its text and its
// parent. platform/system registers them before the first window is made.
#include "platform/controls/controls.h"
#include "platform/controls/controls_internal.h"
#include "platform/wm/wm.h"

#include <vector>

namespace platform::controls {

void RegisterControlClass(LPCWSTR name, WNDPROC proc, UINT style, LPCWSTR cursor) {
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorW(nullptr, cursor);
    wc.lpszClassName = name;
    wm::RegisterWindowClass(&wc);
}

void RegisterSystemClasses() {
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterMessageBoxClass();
}

std::u16string WindowText(HWND hwnd) {
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::vector<WCHAR> buffer(static_cast<std::size_t>(length) + 1);
    const LRESULT got =
        SendMessageW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    return std::u16string(buffer.data(), static_cast<std::size_t>(got < 0 ? 0 : got));
}

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    const WORD id = static_cast<WORD>(GetDlgCtrlID(control));
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::controls
