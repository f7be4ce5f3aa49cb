// Translation of SDL key and text events into what the window manager
// expects from a host: Windows virtual-key codes, and when typed text passes. Kept apart
// from the host object so that the tables can be checked without a display.
#pragma once

#include <SDL.h>

#include <string>

namespace platform::host::sdl {

// The virtual-key code of a key: letters 'A'..'Z' by the character the
// keyboard layout gives them, digits '0'..'9', function, navigation and
// editing keys, the modifier keys (either side maps to the same generic
// code), the keypad and the common punctuation keys. 0 for a key we do not
// translate.
int VirtualKeyFromSdl(SDL_Keycode sym, SDL_Scancode scancode);

// The text of a key pressed while Alt is held (host.h, KeyDown): `layout`,
// the character the keyboard layout gives the key with Shift as held, when
// the caller could ask the layout (0 when not); otherwise the key's own
// character (SDL's keycode of a printable key is its unshifted character),
// in upper case with Shift. Empty for a key that types nothing.
std::u16string AltKeyText(SDL_Keycode sym, SDL_Keymod mods, char32_t layout);

// Whether typed text should reach the program while these modifiers are
// held: not with Alt alone (Alt+letter is a menu access key, as the system
// does with its "system characters"), and not with Control alone (shortcuts);
// Control+Alt together is AltGr on many layouts and types characters.
bool TextAllowedWithModifiers(SDL_Keymod mods);

}  // namespace platform::host::sdl
