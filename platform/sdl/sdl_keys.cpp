// Turns SDL key and text events into the runtime's events, the way a Windows window saw them.
#include "platform/sdl/sdl_keys.h"

#include <optional>

#include "base/cp932.h"

namespace quarn::platform::sdl {
namespace {

std::optional<Key> named_key(SDL_Keycode sym, bool num_lock) {
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
    }
    switch (sym) {
    case SDLK_INSERT: return Key::Insert;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_CLEAR: case SDLK_KP_CLEAR: return Key::Clear;
    case SDLK_EXECUTE: return Key::Execute;
    default: break;
    }
    if (num_lock) return std::nullopt;  // the keypad types digits, which come as text
    switch (sym) {
    case SDLK_KP_0: return Key::Insert;
    case SDLK_KP_PERIOD: return Key::Delete;
    case SDLK_KP_1: return Key::End;
    case SDLK_KP_2: return Key::Down;
    case SDLK_KP_3: return Key::PageDown;
    case SDLK_KP_4: return Key::Left;
    case SDLK_KP_5: return Key::Clear;
    case SDLK_KP_6: return Key::Right;
    case SDLK_KP_7: return Key::Home;
    case SDLK_KP_8: return Key::Up;
    case SDLK_KP_9: return Key::PageUp;
    default: return std::nullopt;
    }
}

struct TypingKey {
    Key key;
    std::uint8_t byte;
};

// Keys that are both a key-down and a control character; SDL sends no text for them.
std::optional<TypingKey> typing_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return TypingKey{Key::Enter, 13};
    case SDLK_ESCAPE: return TypingKey{Key::Escape, 27};
    case SDLK_BACKSPACE: return TypingKey{Key::Backspace, 8};
    case SDLK_TAB: return TypingKey{Key::Tab, 9};
    default: return std::nullopt;
    }
}

// The letter a key stands for: the layout's letter, else the letter at that position
// (so Ctrl+C works on layouts whose letters are not Latin).
std::optional<char> letter_of(const SDL_Keysym& key) {
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return static_cast<char>(key.sym);
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return static_cast<char>('a' + (key.scancode - SDL_SCANCODE_A));
    }
    return std::nullopt;
}

}  // namespace

KeyDown map_key_down(const SDL_KeyboardEvent& key) {
    KeyDown out;
    if (key.type != SDL_KEYDOWN) return out;
    const SDL_Keysym& k = key.keysym;
    const bool shift = (k.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (k.mod & KMOD_CTRL) != 0;
    const bool alt = (k.mod & KMOD_ALT) != 0;

    const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
    if (k.sym == SDLK_F11 || (alt && enter)) {
        out.toggle_fullscreen = key.repeat == 0;  // holding the keys must not flicker
        return out;
    }
    if (k.sym == SDLK_F1) {
        out.open_key_card = key.repeat == 0;
        return out;
    }
    if (auto named = named_key(k.sym, (k.mod & KMOD_NUM) != 0)) {
        out.events.push_back(Event::key_down(*named, shift, ctrl));
    } else if (auto typing = typing_key(k.sym)) {
        out.events.push_back(Event::key_down(typing->key, shift, ctrl));
        out.events.push_back(Event::character(typing->byte));
    } else if (ctrl && !alt) {
        if (auto letter = letter_of(k)) out.events.push_back(Event::character(static_cast<std::uint8_t>(*letter - 'a' + 1)));
    }
    return out;
}

std::vector<Event> map_text_input(std::string_view utf8, bool ctrl_held) {
    std::vector<Event> out;
    if (ctrl_held) return out;
    for (char c : cp932::from_utf8(utf8)) out.push_back(Event::character(static_cast<std::uint8_t>(c)));
    return out;
}

}  // namespace quarn::platform::sdl
