// Turns the page's keyboard events into the runtime's events, as the window backend maps its keys.
#include "platform/web/web_keys.h"

#include <optional>
#include <string_view>
#include <utility>

#include "base/cp932.h"

namespace quarn::platform::web {
namespace {

// KeyboardEvent.key names of the keys that matter by themselves. With NumLock off the
// keypad already reports the key it stands for ("ArrowLeft" for 4, "Clear" for 5).
std::optional<Key> named_key(std::string_view key) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"Insert", Key::Insert}, {"Delete", Key::Delete},       {"Home", Key::Home},
        {"End", Key::End},       {"PageUp", Key::PageUp},       {"PageDown", Key::PageDown},
        {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},   {"ArrowUp", Key::Up},
        {"ArrowDown", Key::Down}, {"Clear", Key::Clear},        {"Execute", Key::Execute},
        {"F2", Key::F2},         {"F3", Key::F3},               {"F4", Key::F4},
        {"F5", Key::F5},         {"F6", Key::F6},               {"F7", Key::F7},
        {"F8", Key::F8},         {"F9", Key::F9},               {"F10", Key::F10},
        {"F12", Key::F12},
    };
    for (const auto& [name, k] : kNames)
        if (key == name) return k;
    return std::nullopt;
}

struct TypingKey {
    Key key;
    std::uint8_t byte;
};

// Keys that are both a key-down and a control character.
std::optional<TypingKey> typing_key(std::string_view key) {
    if (key == "Enter") return TypingKey{Key::Enter, 13};
    if (key == "Escape") return TypingKey{Key::Escape, 27};
    if (key == "Backspace") return TypingKey{Key::Backspace, 8};
    if (key == "Tab") return TypingKey{Key::Tab, 9};
    return std::nullopt;
}

// The letter a key stands for: the layout's letter, else the letter at that place (so
// Ctrl+C works on layouts whose letters are not Latin).
std::optional<char> letter_of(const KeyboardInput& input) {
    if (input.key.size() == 1) {
        const char c = input.key[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    if (input.code.size() == 4 && input.code.starts_with("Key") && input.code[3] >= 'A' && input.code[3] <= 'Z')
        return static_cast<char>(input.code[3] - 'A' + 'a');
    return std::nullopt;
}

// Whether `key` is one character rather than a key's name: named keys are ASCII words of
// two or more letters, a character is one code point (1-4 bytes of UTF-8).
bool is_one_character(std::string_view key) {
    if (key.empty()) return false;
    const auto b = static_cast<unsigned char>(key[0]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return key.size() == n;
}

}  // namespace

KeyDown map_key_down(const KeyboardInput& input) {
    KeyDown out;
    const std::string_view key = input.key;
    if (key == "F11" || (input.alt && key == "Enter")) {
        out.toggle_fullscreen = !input.repeat;  // holding the keys must not flicker
        return out;
    }
    if (key == "F1") {
        out.open_key_card = !input.repeat;
        return out;
    }
    if (auto named = named_key(key)) {
        out.events.push_back(Event::key_down(*named, input.shift, input.ctrl));
    } else if (auto typing = typing_key(key)) {
        out.events.push_back(Event::key_down(typing->key, input.shift, input.ctrl));
        out.events.push_back(Event::character(typing->byte));
    } else if (input.ctrl && !input.alt) {
        if (auto letter = letter_of(input)) out.events.push_back(Event::character(static_cast<std::uint8_t>(*letter - 'a' + 1)));
    } else if (!input.ctrl && !input.meta && is_one_character(key)) {
        for (char c : cp932::from_utf8(key)) out.events.push_back(Event::character(static_cast<std::uint8_t>(c)));
    }
    return out;
}

}  // namespace quarn::platform::web
