// The window's key buffer: a ring of one-byte key codes, and how window events fill it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/events.h"

namespace quarn {

// 256 slots with one always free: at most 255 codes wait.
struct KeyBuffer {
    std::array<std::uint8_t, 256> slots{};
    std::uint8_t read = 0;
    std::uint8_t write = 0;
    std::array<std::string, 12> function_keys;  // F1-F12 strings, up to 15 bytes each

    bool empty() const { return read == write; }
    bool full() const { return static_cast<std::uint8_t>(write + 1) == read; }
    std::size_t size() const { return static_cast<std::uint8_t>(write - read); }
    bool push(std::uint8_t code);
    std::optional<std::uint8_t> pop();
    void clear() { read = write; }
};

// The code a key-down puts into the buffer, for keys that are not typed characters
// (Home 11, Shift+Home 12, arrows 28-31, Delete 4, ...); nothing for other keys.
std::optional<std::uint8_t> key_code(platform::Key key, bool shift);

// The window's handling of a key-down or character event: codes into the buffer (a beep
// when it is full), Ctrl+C raising the break event, F1-F12 their strings and key events.
void queue_key_event(const platform::Event& event);

}  // namespace quarn
