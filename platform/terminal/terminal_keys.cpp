// The terminal key decoder: control bytes, escape sequences, UTF-8 text to CP932.
#include "platform/terminal/terminal_keys.h"

#include <charconv>
#include <optional>

#include "base/cp932.h"

namespace quarn::platform::terminal {
namespace {

constexpr char kEsc = '\x1b';

Key function_key(int n) { return static_cast<Key>(static_cast<int>(Key::F1) + n - 1); }

void push_typing(std::vector<Event>& out, Key key, std::uint8_t byte, bool shift = false) {
    out.push_back(Event::key_down(key, shift));
    out.push_back(Event::character(byte));
}

// A control byte, as the window backend reports the key that types it.
void control(std::uint8_t b, std::vector<Event>& out) {
    switch (b) {
    case 13: push_typing(out, Key::Enter, 13); return;
    case 9: push_typing(out, Key::Tab, 9); return;
    case 8: case 0x7F: push_typing(out, Key::Backspace, 8); return;
    default: break;
    }
    // Ctrl+letter types 1-26. Ctrl+Space and Ctrl+\ ] ^ _ (0, 28-31) type nothing in the
    // window; passed on, 28-31 would read as arrow keys.
    if (b >= 1 && b <= 26) out.push_back(Event::character(b));
}

// The key of a CSI sequence "ESC [ params final".
std::optional<Key> csi_key(char final, int first) {
    switch (final) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'E': return Key::Clear;  // the keypad's middle key
    case 'P': case 'Q': case 'R': case 'S': return function_key(final - 'P' + 1);
    case '~': break;
    default: return std::nullopt;
    }
    switch (first) {
    case 1: case 7: return Key::Home;
    case 2: return Key::Insert;
    case 3: return Key::Delete;
    case 4: case 8: return Key::End;
    case 5: return Key::PageUp;
    case 6: return Key::PageDown;
    case 11: case 12: case 13: case 14: case 15: return function_key(first - 10);
    case 17: case 18: case 19: case 20: case 21: return function_key(first - 11);
    case 23: case 24: return function_key(first - 12);
    default: return std::nullopt;
    }
}

// The key of an SS3 sequence "ESC O final" (cursor and keypad keys in application mode).
std::optional<Key> ss3_key(char final) {
    switch (final) {
    case 'A': return Key::Up;
    case 'B': return Key::Down;
    case 'C': return Key::Right;
    case 'D': return Key::Left;
    case 'H': return Key::Home;
    case 'F': return Key::End;
    case 'E': return Key::Clear;
    case 'P': case 'Q': case 'R': case 'S': return function_key(final - 'P' + 1);
    default: return std::nullopt;
    }
}

// Numbers separated by ";"; an empty one reads as 0.
std::vector<int> parameters(std::string_view text) {
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        int n = 0;
        std::from_chars(part.data(), part.data() + part.size(), n);
        out.push_back(n);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

int utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeySequence> extra) : table_(std::move(extra)) {
    std::erase_if(table_, [](const KeySequence& s) { return s.bytes.size() < 2 || s.bytes[0] != kEsc; });
}

std::vector<Event> KeyDecoder::feed(std::string_view bytes) {
    held_.append(bytes);
    std::vector<Event> out;
    decode(false, out);
    return out;
}

std::vector<Event> KeyDecoder::expire() {
    std::vector<Event> out;
    decode(true, out);
    return out;
}

void KeyDecoder::decode(bool final, std::vector<Event>& out) {
    while (!held_.empty()) {
        const auto b = static_cast<std::uint8_t>(held_[0]);
        if (b == 0x1B) {
            const int n = escape(final, out);
            if (n == 0) return;
            if (n > 0) {
                held_.erase(0, static_cast<std::size_t>(n));
            } else {
                push_typing(out, Key::Escape, 27);
                held_.erase(0, 1);
            }
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            control(b, out);
            held_.erase(0, 1);
            continue;
        }
        if (b < 0x80) {
            out.push_back(Event::character(b));
            held_.erase(0, 1);
            continue;
        }
        const int length = utf8_length(b);
        int good = 1;
        while (good < length && good < static_cast<int>(held_.size()) &&
               (static_cast<std::uint8_t>(held_[static_cast<std::size_t>(good)]) & 0xC0) == 0x80) {
            ++good;
        }
        if (length == 0 || (good < length && good < static_cast<int>(held_.size()))) {
            held_.erase(0, 1);  // not UTF-8: dropped
            continue;
        }
        if (good < length) {
            if (!final) return;  // the rest of the character is still on its way
            held_.clear();
            return;
        }
        for (char c : cp932::from_utf8(std::string_view(held_).substr(0, static_cast<std::size_t>(length)))) {
            out.push_back(Event::character(static_cast<std::uint8_t>(c)));
        }
        held_.erase(0, static_cast<std::size_t>(length));
    }
}

int KeyDecoder::escape(bool final, std::vector<Event>& out) {
    const int more = final ? -1 : 0;  // what to answer when the sequence is not complete yet
    if (held_.size() == 1) return more;

    // The terminal's own sequences first: they are what its keys really send.
    const KeySequence* whole = nullptr;
    bool partial = false;
    for (const KeySequence& s : table_) {
        if (held_.starts_with(s.bytes)) {
            if (!whole || s.bytes.size() > whole->bytes.size()) whole = &s;
        } else if (s.bytes.starts_with(held_)) {
            partial = true;
        }
    }
    if (whole) {
        out.push_back(Event::key_down(whole->key, whole->shift));
        return static_cast<int>(whole->bytes.size());
    }

    if (held_[1] == 'O') {
        if (held_.size() < 3) return more;
        const auto key = ss3_key(held_[2]);
        if (!key) return -1;  // Alt+O: Esc, then the letter
        out.push_back(Event::key_down(*key));
        return 3;
    }
    if (held_[1] != '[') return partial ? more : -1;  // Alt+key: Esc, then the key

    // Linux console: ESC [ [ A-E for F1-F5.
    if (held_.size() >= 3 && held_[2] == '[') {
        if (held_.size() < 4) return more;
        if (held_[3] >= 'A' && held_[3] <= 'E') out.push_back(Event::key_down(function_key(held_[3] - 'A' + 1)));
        return 4;
    }
    // CSI: parameter bytes, intermediate bytes, one final byte.
    std::size_t i = 2;
    while (i < held_.size() && held_[i] >= 0x30 && held_[i] <= 0x3F) ++i;
    const std::size_t params_end = i;
    while (i < held_.size() && held_[i] >= 0x20 && held_[i] <= 0x2F) ++i;
    if (i == held_.size()) return more;
    const char final_byte = held_[i];
    if (final_byte < 0x40 || final_byte > 0x7E) return -1;

    const std::vector<int> numbers = parameters(std::string_view(held_).substr(2, params_end - 2));
    const int modifiers = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0;
    const bool shift = (modifiers & 1) != 0;
    const bool ctrl = (modifiers & 4) != 0;
    if (final_byte == 'Z') {
        push_typing(out, Key::Tab, 9, true);  // Shift+Tab, typing a tab as in the window
    } else if (auto key = csi_key(final_byte, numbers[0])) {
        out.push_back(Event::key_down(*key, shift, ctrl));
    }
    // Anything else (mouse or focus reports, answers to queries) is no key: swallowed whole.
    return static_cast<int>(i + 1);
}

}  // namespace quarn::platform::terminal
