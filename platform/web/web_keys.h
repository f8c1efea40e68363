// Turns the page's keyboard events into the runtime's events, as the window backend maps
// its keys: the same named keys, Shift and Ctrl, and typed characters in CP932.
#pragma once

#include <string>
#include <vector>

#include "platform/events.h"

namespace quarn::platform::web {

// A keydown as the page sees it: KeyboardEvent.key and .code with its modifiers.
struct KeyboardInput {
    std::string key;   // "ArrowLeft", "Enter", "a", "A", "あ", " ", "F1", "Dead", ...
    std::string code;  // the key's place: "KeyA", "Numpad4", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool repeat = false;
};

struct KeyDown {
    std::vector<Event> events;       // for the program, in order
    bool toggle_fullscreen = false;  // Alt+Enter or F11: the page's own key, never passed on
    bool open_key_card = false;      // F1: the key card, never passed on
};

// A key going down or repeating: the key-down of a named key, plus the character of Enter,
// Esc, Backspace and Tab; Ctrl+letter as its control character; any other key that types
// one character (the layout's, with Shift) as that character's CP932 bytes.
KeyDown map_key_down(const KeyboardInput& input);

}  // namespace quarn::platform::web
