// Key and text translation for the SDL host (see sdl_keys.h).
#include "platform/host/sdl/sdl_keys.h"

#include <cstdint>
#include <cwctype>

#include "platform/core/text.h"

namespace platform::host::sdl {

namespace {

// Virtual-key codes beyond the ones platform/winapi.h names; the values are
// the system's.
constexpr int kVkPause = 0x13;
constexpr int kVkCapital = 0x14;
constexpr int kVkSnapshot = 0x2C;
constexpr int kVkLWin = 0x5B;
constexpr int kVkRWin = 0x5C;
constexpr int kVkApps = 0x5D;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkMultiply = 0x6A;
constexpr int kVkAdd = 0x6B;
constexpr int kVkSubtract = 0x6D;
constexpr int kVkDecimal = 0x6E;
constexpr int kVkDivide = 0x6F;
constexpr int kVkF1 = 0x70;
constexpr int kVkNumLock = 0x90;
constexpr int kVkScroll = 0x91;
constexpr int kVkOem1 = 0xBA;       // ;:
constexpr int kVkOemPlus = 0xBB;    // =+
constexpr int kVkOemComma = 0xBC;   // ,<
constexpr int kVkOemMinus = 0xBD;   // -_
constexpr int kVkOemPeriod = 0xBE;  // .>
constexpr int kVkOem2 = 0xBF;       // /?
constexpr int kVkOem3 = 0xC0;       // `~
constexpr int kVkOem4 = 0xDB;       // [{
constexpr int kVkOem5 = 0xDC;       // backslash |
constexpr int kVkOem6 = 0xDD;       // ]}
constexpr int kVkOem7 = 0xDE;       // '"
constexpr int kVkOem102 = 0xE2;     // <> beside the left Shift

struct ScancodeKey {
    SDL_Scancode scancode;
    int vk;
};

// Keys whose meaning does not depend on the layout, by physical position.
constexpr ScancodeKey kByScancode[] = {
    {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},
    {SDL_SCANCODE_ESCAPE, 0x1B},
    {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},
    {SDL_SCANCODE_SPACE, 0x20},
    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_END, 0x23},
    {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},
    {SDL_SCANCODE_UP, 0x26},
    {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LSHIFT, 0x10},
    {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},
    {SDL_SCANCODE_RCTRL, 0x11},
    {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot},
    {SDL_SCANCODE_LGUI, kVkLWin},
    {SDL_SCANCODE_RGUI, kVkRWin},
    {SDL_SCANCODE_APPLICATION, kVkApps},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
};

struct KeycodeKey {
    SDL_Keycode sym;
    int vk;
};

// Punctuation by the character the layout puts on the key.
constexpr KeycodeKey kPunctuation[] = {
    {SDLK_SEMICOLON, kVkOem1}, {SDLK_EQUALS, kVkOemPlus},    {SDLK_PLUS, kVkOemPlus},
    {SDLK_COMMA, kVkOemComma}, {SDLK_MINUS, kVkOemMinus},    {SDLK_PERIOD, kVkOemPeriod},
    {SDLK_SLASH, kVkOem2},     {SDLK_BACKQUOTE, kVkOem3},    {SDLK_LEFTBRACKET, kVkOem4},
    {SDLK_BACKSLASH, kVkOem5}, {SDLK_RIGHTBRACKET, kVkOem6}, {SDLK_QUOTE, kVkOem7},
};

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode) {
    // Letters follow the layout (the key that types "a" is 'A' on a French
    // keyboard too), as the system's virtual keys do.
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + static_cast<int>(sym - SDLK_a);
    // Digits of the main row by position: on layouts where they need Shift
    // (French) the keys still are '0'..'9'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return kVkF1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return kVkNumpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    }
    if (scancode == SDL_SCANCODE_KP_0) return kVkNumpad0;
    for (const ScancodeKey& k : kByScancode) {
        if (k.scancode == scancode) return k.vk;
    }
    for (const KeycodeKey& k : kPunctuation) {
        if (k.sym == sym) return k.vk;
    }
    return 0;
}

std::u16string AltKeyText(SDL_Keycode sym, SDL_Keymod mods, char32_t layout) {
    char32_t c = layout;
    const bool printable = sym >= 0x20 && sym != 0x7F && !(sym & SDLK_SCANCODE_MASK) && sym <= 0x10FFFF &&
                           !(sym >= 0xD800 && sym <= 0xDFFF);
    if (!c && printable) {
        c = static_cast<char32_t>(sym);
        if (mods & KMOD_SHIFT) c = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
    }
    std::u16string text;
    char16_t units[2];
    if (c) text.append(units, platform::EncodeCodePoint(c, units));
    return text;
}

bool TextAllowedWithModifiers(SDL_Keymod mods) {
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool alt = (mods & KMOD_ALT) != 0;
    return ctrl == alt;  // neither, or both (AltGr)
}

}  // namespace platform::host::sdl
