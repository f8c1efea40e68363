// Turns the bytes a terminal sends for keys into the runtime's events, the way the window
// backend reports the same keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

namespace quarn::platform::terminal {

// A key's escape sequence as one terminal describes it (from its terminfo entry).
struct KeySequence {
    std::string bytes;
    Key key;
    bool shift = false;
};

// Bytes come in any pieces; a sequence split between two reads is held until its end
// arrives. Esc alone and Esc that begins a sequence send the same first byte, so a lone
// Esc (or a sequence that never completes) is only decided when `expire` is called after
// a short quiet time.
class KeyDecoder {
public:
    // `extra`: the terminal's own key sequences, tried before the common VT100/xterm,
    // rxvt and Linux console forms that are always understood.
    explicit KeyDecoder(std::vector<KeySequence> extra = {});

    std::vector<Event> feed(std::string_view bytes);
    // No more bytes came: what is held is taken as typed (Esc, then the rest as keys).
    std::vector<Event> expire();
    // Bytes are held, waiting for the rest of a sequence or a character.
    bool holding() const { return !held_.empty(); }

private:
    enum class Match { None, Partial, Whole };
    // Decodes from the front of `held_`; with `final` nothing is left waiting.
    void decode(bool final, std::vector<Event>& out);
    // An escape sequence at the front: its length when whole, 0 when more is needed,
    // -1 when the bytes are not one.
    int escape(bool final, std::vector<Event>& out);
    std::vector<KeySequence> table_;
    std::string held_;
};

}  // namespace quarn::platform::terminal
