// Turns SDL key and text events into the runtime's events, the way a Windows window saw them.
#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/events.h"

namespace quarn::platform::sdl {

struct KeyDown {
    std::vector<Event> events;       // for the program, in order
    bool toggle_fullscreen = false;  // Alt+Enter or F11: the window's own key, never passed on
    bool open_key_card = false;      // F1: the platform's key card, never passed on
};

// A key going down or repeating: the key-down of a named key, plus the character of Enter,
// Esc, Backspace, Tab and Ctrl+letter, for which SDL sends no text. Key-ups give nothing.
KeyDown map_key_down(const SDL_KeyboardEvent& key);

// Typed text (UTF-8, from SDL_TEXTINPUT or an input method): one character event per CP932
// byte. Nothing while Ctrl is held: Ctrl+letter is taken from the key itself.
std::vector<Event> map_text_input(std::string_view utf8, bool ctrl_held);

}  // namespace quarn::platform::sdl
