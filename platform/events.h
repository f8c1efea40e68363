// Events a platform backend delivers to the runtime: keys, typed characters, close, expose.
#pragma once

#include <cstdint>

namespace quarn::platform {

// Keys that matter to the runtime by themselves (not through the character they type).
enum class Key : std::uint8_t {
    Other,
    Enter, Escape, Backspace, Tab,
    Insert, Delete, Home, End, PageUp, PageDown,
    Left, Right, Up, Down,
    Clear, Execute,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

enum class EventType : std::uint8_t {
    KeyDown,      // a key went down; `key`, `shift` and `ctrl` are set
    Char,         // one byte of typed text (CP932; a double-byte character comes as two)
    Close,        // the player asked to close the window
    Expose,       // the window must be repainted (backends usually do this themselves)
    DoubleClick,  // a double-click into the window
};

struct Event {
    EventType type = EventType::Char;
    Key key = Key::Other;
    bool shift = false;
    bool ctrl = false;
    std::uint8_t byte = 0;

    static Event key_down(Key k, bool shift = false, bool ctrl = false) {
        return Event{EventType::KeyDown, k, shift, ctrl, 0};
    }
    static Event character(std::uint8_t b) { return Event{EventType::Char, Key::Other, false, false, b}; }
    static Event close() { return Event{EventType::Close, Key::Other, false, false, 0}; }
};

}  // namespace quarn::platform
