// Small look-ups of the soak's input model and invariants: a window's class
// and text through the public calls.
#pragma once

#include <string>

#include "platform/winapi.h"

namespace soak {

inline std::u16string ClassOf(HWND hwnd) {
    WCHAR name[64] = {};
    const int n = GetClassNameW(hwnd, name, 64);
    return std::u16string(name, static_cast<std::size_t>(n > 0 ? n : 0));
}

inline std::u16string TextOf(HWND hwnd) {
    WCHAR text[64] = {};
    const int n = GetWindowTextW(hwnd, text, 64);
    return std::u16string(text, static_cast<std::size_t>(n > 0 ? n : 0));
}

}  // namespace soak
