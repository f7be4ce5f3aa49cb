// The SDL host's translation of keys and text, which every key press and
// every typed character of the program goes through.
#include "platform/host/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace sdl = platform::host::sdl;

namespace {

// Keys reach the window manager as the system's virtual-key codes; either
// Shift, Control or Alt gives the one generic code the menu and dialog
// handling look for (Alt+F4 is VK_MENU then VK_F4).
TEST(SdlKeys, VirtualKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int vk;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_q, SDL_SCANCODE_A, 'Q'},          // AZERTY: the layout's letter counts
        {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},  // AZERTY digit row: by position
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, 0x70},
        {SDLK_F4, SDL_SCANCODE_F4, 0x73},
        {SDLK_F12, SDL_SCANCODE_F12, 0x7B},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0x12},
        {SDLK_RALT, SDL_SCANCODE_RALT, 0x12},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0x10},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0x11},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0x09},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0x24},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0x22},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0x2E},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 0x60},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 0x69},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 0xBC},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0xBD},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl::VirtualKeyFromSdl(c.sym, c.scancode), c.vk) << "key " << SDL_GetKeyName(c.sym);
    }
}

// Alt+letter is a menu access key and Control+letter a shortcut, so neither
// types text; AltGr (Control and Alt together) does.
TEST(SdlKeys, TextWithModifiers) {
    EXPECT_TRUE(sdl::TextAllowedWithModifiers(KMOD_NONE));
    EXPECT_TRUE(sdl::TextAllowedWithModifiers(KMOD_LSHIFT));
    EXPECT_TRUE(sdl::TextAllowedWithModifiers(KMOD_MODE));
    EXPECT_FALSE(sdl::TextAllowedWithModifiers(KMOD_LALT));
    EXPECT_FALSE(sdl::TextAllowedWithModifiers(KMOD_RCTRL));
    EXPECT_TRUE(sdl::TextAllowedWithModifiers(static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_RALT)));
}

// A key pressed with Alt held carries the character it types: the one the
// layout gives with Shift as held where the layout could be asked, else the
// key's own character, in upper case with Shift; nothing for a key that
// types none.
TEST(SdlKeys, AltKeyText) {
    struct Case {
        SDL_Keycode sym;
        SDL_Keymod mods;
        char32_t layout;
        std::u16string text;
    };
    const auto altShift = static_cast<SDL_Keymod>(KMOD_LALT | KMOD_LSHIFT);
    const Case cases[] = {
        {SDLK_f, KMOD_LALT, 0, u"f"},
        {SDLK_f, altShift, 0, u"F"},
        {SDLK_SLASH, altShift, U'?', u"?"},         // US: Shift+/
        {SDLK_QUOTE, altShift, U'?', u"?"},         // Italian: Shift+'
        {SDLK_SLASH, altShift, 0, u"/"},            // no layout to ask: the key's own character
        {SDLK_e, KMOD_LALT, U'\u00E9', u"\u00E9"},  // the layout's answer counts
        {SDLK_F4, KMOD_LALT, 0, u""},
        {SDLK_LSHIFT, KMOD_LALT, 0, u""},
        {SDLK_RETURN, KMOD_LALT, 0, u""},
        {SDLK_DELETE, KMOD_LALT, 0, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl::AltKeyText(c.sym, c.mods, c.layout), c.text) << "key " << SDL_GetKeyName(c.sym);
    }
}

}  // namespace
