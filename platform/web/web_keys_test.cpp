// The page's keys as the program gets them: the same events the window backend makes of them.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::platform::web {
namespace {

// Turns an event into text, so a failed case prints readable names: a character as its byte in
// decimal, a key as its enum value with "+shift" or "+ctrl". Shift+Tab, for example, reads as "key
// N+shift" and then "char 9".
std::string describe(const Event& e) {
    if (e.type == EventType::Char) return "char " + std::to_string(e.byte);
    return "key " + std::to_string(static_cast<int>(e.key)) + (e.shift ? "+shift" : "") + (e.ctrl ? "+ctrl" : "");
}

// Whole lists are compared as strings, so a missing, extra or misordered event shows in the
// failure message.
std::vector<std::string> describe(const std::vector<Event>& events) {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const Event& e : events) out.push_back(describe(e));
    return out;
}

// Every flag defaults to false, so a case names only the flags it sets, as in {.ctrl = true}.
struct Mods {
    bool shift = false, ctrl = false, alt = false, meta = false, repeat = false;
};

// The braces follow KeyboardInput's field order (key, code, shift, ctrl, alt, meta, repeat);
// reordering those fields would silently swap the flags here.
KeyboardInput input(const char* key, const char* code, Mods m = {}) {
    return KeyboardInput{key, code, m.shift, m.ctrl, m.alt, m.meta, m.repeat};
}

TEST(WebKeys, KeysGiveTheEventsOfTheWindowBackend) {
    const auto key = [](Key k, bool shift = false, bool ctrl = false) { return Event::key_down(k, shift, ctrl); };
    const auto chr = [](int b) { return Event::character(static_cast<std::uint8_t>(b)); };
    struct Case {
        const char* name;
        KeyboardInput in;
        std::vector<Event> expected;
    };
    // "kana" gives two character events, the CP932 bytes 0x82 0xA0. "ctrl c on a Cyrillic layout"
    // takes its letter from the code "KeyC": 'c' - 'a' + 1 = 3. "ctrl digit" gives nothing because
    // no letter is found, and "AltGr" reaches the one-character branch because Ctrl is not held.
    const std::vector<Case> cases = {
        {"left", input("ArrowLeft", "ArrowLeft"), {key(Key::Left)}},
        {"repeated down", input("ArrowDown", "ArrowDown", {.repeat = true}), {key(Key::Down)}},
        {"shift home", input("Home", "Home", {.shift = true}), {key(Key::Home, true)}},
        {"ctrl delete", input("Delete", "Delete", {.ctrl = true}), {key(Key::Delete, false, true)}},
        {"keypad 4 without NumLock", input("ArrowLeft", "Numpad4"), {key(Key::Left)}},
        {"keypad 5 without NumLock", input("Clear", "Numpad5"), {key(Key::Clear)}},
        {"keypad 4 with NumLock types", input("4", "Numpad4"), {chr('4')}},
        {"F12", input("F12", "F12"), {key(Key::F12)}},
        {"enter", input("Enter", "Enter"), {key(Key::Enter), chr(13)}},
        {"keypad enter", input("Enter", "NumpadEnter"), {key(Key::Enter), chr(13)}},
        {"escape", input("Escape", "Escape"), {key(Key::Escape), chr(27)}},
        {"shift tab", input("Tab", "Tab", {.shift = true}), {key(Key::Tab, true), chr(9)}},
        {"backspace", input("Backspace", "Backspace"), {key(Key::Backspace), chr(8)}},
        {"digit", input("1", "Digit1"), {chr('1')}},
        {"space", input(" ", "Space"), {chr(' ')}},
        {"shifted letter", input("P", "KeyP", {.shift = true}), {chr('P')}},
        {"layout's character", input("@", "BracketLeft"), {chr('@')}},
        {"kana", input("あ", "KeyA"), {chr(0x82), chr(0xA0)}},
        {"half-width kana", input("ｱ", "KeyA"), {chr(0xB1)}},
        {"outside CP932", input("😀", "KeyA"), {chr('?')}},
        {"ctrl c", input("c", "KeyC", {.ctrl = true}), {chr(3)}},
        {"ctrl shift C", input("C", "KeyC", {.shift = true, .ctrl = true}), {chr(3)}},
        {"ctrl c on a Cyrillic layout", input("с", "KeyC", {.ctrl = true}), {chr(3)}},
        {"ctrl digit", input("1", "Digit1", {.ctrl = true}), {}},
        {"AltGr types its character", input("@", "KeyQ", {.alt = true}), {chr('@')}},
        {"command key", input("c", "KeyC", {.meta = true}), {}},
        {"dead key", input("Dead", "Quote"), {}},
        {"shift alone", input("Shift", "ShiftLeft", {.shift = true}), {}},
        {"input method busy", input("Process", "KeyA"), {}},
    };
    for (const Case& c : cases) {
        const KeyDown out = map_key_down(c.in);
        EXPECT_EQ(describe(out.events), describe(c.expected)) << c.name;
        // None of these inputs is F1, F11 or Alt+Enter, so both of the page's flags must stay
        // false.
        EXPECT_FALSE(out.toggle_fullscreen || out.open_key_card) << c.name;
    }
}

TEST(WebKeys, FullscreenAndKeyCardKeysAreThePagesOwnAndNotRepeated) {
    struct Case {
        const char* name;
        KeyboardInput in;
        bool fullscreen, card;
    };
    // A held key returns early with both flags false, so holding F11 does not toggle fullscreen
    // again on every repeat.
    const std::vector<Case> cases = {
        {"F11", input("F11", "F11"), true, false},
        {"alt enter", input("Enter", "Enter", {.alt = true}), true, false},
        {"held F11", input("F11", "F11", {.repeat = true}), false, false},
        {"F1", input("F1", "F1"), false, true},
        {"held F1", input("F1", "F1", {.repeat = true}), false, false},
    };
    for (const Case& c : cases) {
        const KeyDown out = map_key_down(c.in);
        // These keys belong to the page, so even a fresh press must pass no event to the program.
        EXPECT_TRUE(out.events.empty()) << c.name;
        EXPECT_EQ(out.toggle_fullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(out.open_key_card, c.card) << c.name;
    }
}

}  // namespace
}  // namespace quarn::platform::web
