// Key codes of the window and their queueing into the key buffer.
#include "runtime/console/keyboard.h"

#include "runtime/console/key_codes.h"
#include "runtime/core/frame.h"
#include "runtime/core/runtime.h"

namespace quarn {

// write is one byte, so ++write wraps 255 to 0 over the 256 slots; full() keeps one slot free so
// that read == write can mean empty.
bool KeyBuffer::push(std::uint8_t code) {
    if (full()) return false;
    slots[write] = code;
    ++write;
    return true;
}

// Like push, ++read wraps from 255 to 0.
std::optional<std::uint8_t> KeyBuffer::pop() {
    if (empty()) return std::nullopt;
    std::uint8_t code = slots[read];
    ++read;
    return code;
}

// Shift matters only for Home, which becomes Clear (12). Enter and the function keys give nothing
// here.
std::optional<std::uint8_t> key_code(platform::Key key, bool shift) {
    using platform::Key;
    switch (key) {
        case Key::Clear: return kKeyClear;
        case Key::Home: return shift ? kKeyClear : kKeyHome;
        case Key::PageUp: return kKeyPageUp;
        case Key::PageDown: return kKeyPageDown;
        case Key::End: return kKeyEnd;
        case Key::Left: return kKeyLeft;
        case Key::Up: return kKeyUp;
        case Key::Right: return kKeyRight;
        case Key::Down: return kKeyDown;
        case Key::Execute: return kKeyEnter;
        case Key::Insert: return kKeyInsert;
        case Key::Delete: return kKeyDelete;
        default: return std::nullopt;
    }
}

namespace {

void queue_code(std::uint8_t code) {
    Runtime& r = rt();
    // When the buffer is full, the code is dropped and the only sign is the beep.
    if (!r.keys.push(code)) r.platform.beep();
}

// Gives 0 for F1 through 11 for F12, and -1 for any key outside that range of enum values.
int function_key_index(platform::Key key) {
    auto k = static_cast<int>(key);
    auto f1 = static_cast<int>(platform::Key::F1);
    auto f12 = static_cast<int>(platform::Key::F12);
    return k >= f1 && k <= f12 ? k - f1 : -1;
}

}  // namespace

void queue_key_event(const platform::Event& event) {
    Runtime& r = rt();
    if (event.type == platform::EventType::Char) {
        // Ctrl+C both raises the break event and goes into the buffer, where a poll or wait_key
        // later meets it.
        if (event.byte == kKeyBreak) raise_event(kBreakEvent);
        queue_code(event.byte);
        return;
    }
    // Event types other than characters and key-downs leave the buffer unchanged.
    if (event.type != platform::EventType::KeyDown) return;
    int f = function_key_index(event.key);
    if (f >= 0) {
        // The bytes are pushed in order; at the first one that does not fit, a single beep sounds
        // and the rest of the string is dropped.
        for (char c : r.keys.function_keys[static_cast<size_t>(f)]) {
            if (!r.keys.push(static_cast<std::uint8_t>(c))) {
                r.platform.beep();
                break;
            }
        }
        // The key event is raised even when the string is empty or did not fit.
        raise_event(kFirstFunctionKeyEvent + f);
        return;
    }
    if (auto code = key_code(event.key, event.shift)) queue_code(*code);
}

}  // namespace quarn
