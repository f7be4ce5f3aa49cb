// The state a control or a part of the window frame keeps for each of its
// windows, beside the window manager's own window object: made on first use, found by handle, and
// forgotten when the window goes (WM_NCDESTROY, the last message a window
// receives). Handles are never reused, so a forgotten entry is never met
// again. One table per state type; the tables live as long as the process,
// so no window destroyed during exit finds its table gone.
#pragma once

#include <unordered_map>

#include "platform/winapi.h"

namespace platform::wm {

template <class State>
class WindowStates {
public:
    // The state of `hwnd`, made (value-initialised) on first use.
    static State& Of(HWND hwnd) { return Table()[hwnd]; }

    // The state of `hwnd`, or null when it has none yet.
    static State* Find(HWND hwnd) {
        auto it = Table().find(hwnd);
        return it == Table().end() ? nullptr : &it->second;
    }

    static void Forget(HWND hwnd) { Table().erase(hwnd); }

private:
    static std::unordered_map<HWND, State>& Table() {
        static auto* table = new std::unordered_map<HWND, State>;
        return *table;
    }
};

}  // namespace platform::wm
