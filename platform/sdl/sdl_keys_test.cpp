// Tests of the pure parts of the window backend: the key mapping and the picture layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_layout.h"

namespace quarn::platform::sdl {
namespace {

// Turns an event into text so that event lists compare with EXPECT_EQ and a failure prints
// readably; a key shows as its enum number plus "+shift" and "+ctrl", a character as its byte
// value.
std::string describe(const Event& e) {
    switch (e.type) {
    case EventType::KeyDown:
        return "key " + std::to_string(static_cast<int>(e.key)) + (e.shift ? "+shift" : "") + (e.ctrl ? "+ctrl" : "");
    case EventType::Char: return "char " + std::to_string(e.byte);
    case EventType::Close: return "close";
    case EventType::Expose: return "expose";
    case EventType::DoubleClick: return "double-click";
    }
    // Reached only by a type value outside the cases listed above.
    return "?";
}

// Describes each event in order, so two lists match only when they have the same events in the
// same order.
std::vector<std::string> describe(const std::vector<Event>& events) {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const Event& e : events) out.push_back(describe(e));
    return out;
}

// Builds a key-down event with the given key, modifiers, scancode and repeat flag; every other
// field stays zero.
SDL_KeyboardEvent key_event(SDL_Keycode sym, Uint16 mod, SDL_Scancode scancode, bool repeat) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.repeat = repeat ? 1 : 0;
    key.keysym.sym = sym;
    key.keysym.mod = mod;
    key.keysym.scancode = scancode;
    return key;
}

// One row of the key table. The scancode defaults to unknown, so the position fallback for
// Ctrl+letter is exercised only where a row sets one.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    std::vector<Event> expected;
    bool toggles_fullscreen = false;
    bool repeat = false;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
};

TEST(SdlKeys, KeyDownGivesTheEventsOfAWindowsKeyAndItsCharacter) {
    const auto key = [](Key k, bool shift = false, bool ctrl = false) { return Event::key_down(k, shift, ctrl); };
    const auto chr = [](int b) { return Event::character(static_cast<std::uint8_t>(b)); };
    // Rows with NumLock set expect nothing from keypad digits, because those come as text. The
    // non-Latin row gives a keycode outside a to z with scancode C, so Ctrl maps it to byte 3.
    // Ctrl+Alt+letter gives nothing.
    const std::vector<KeyCase> cases = {
        {"left", SDLK_LEFT, 0, {key(Key::Left)}},
        {"repeated right", SDLK_RIGHT, 0, {key(Key::Right)}, false, true},
        {"shift home", SDLK_HOME, KMOD_LSHIFT, {key(Key::Home, true)}},
        {"ctrl delete", SDLK_DELETE, KMOD_RCTRL, {key(Key::Delete, false, true)}},
        {"insert", SDLK_INSERT, 0, {key(Key::Insert)}},
        {"page down", SDLK_PAGEDOWN, 0, {key(Key::PageDown)}},
        {"F2", SDLK_F2, 0, {key(Key::F2)}},
        {"F12", SDLK_F12, 0, {key(Key::F12)}},
        {"clear", SDLK_CLEAR, 0, {key(Key::Clear)}},
        {"execute", SDLK_EXECUTE, 0, {key(Key::Execute)}},
        {"keypad 7 without NumLock", SDLK_KP_7, 0, {key(Key::Home)}},
        {"keypad 5 without NumLock", SDLK_KP_5, 0, {key(Key::Clear)}},
        {"keypad . without NumLock", SDLK_KP_PERIOD, 0, {key(Key::Delete)}},
        {"keypad 7 with NumLock types text", SDLK_KP_7, KMOD_NUM, {}},
        {"enter", SDLK_RETURN, 0, {key(Key::Enter), chr(13)}},
        {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, {key(Key::Enter), chr(13)}},
        {"escape", SDLK_ESCAPE, 0, {key(Key::Escape), chr(27)}},
        {"backspace", SDLK_BACKSPACE, 0, {key(Key::Backspace), chr(8)}},
        {"shift tab", SDLK_TAB, KMOD_LSHIFT, {key(Key::Tab, true), chr(9)}},
        {"ctrl a", SDLK_a, KMOD_LCTRL, {chr(1)}},
        {"ctrl c", SDLK_c, KMOD_LCTRL, {chr(3)}},
        {"ctrl shift z", SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, {chr(26)}},
        {"ctrl on a non-Latin layout", 0x0441, KMOD_LCTRL, {chr(3)}, false, false, SDL_SCANCODE_C},
        {"ctrl alt c", SDLK_c, KMOD_LCTRL | KMOD_LALT, {}},
        {"plain letter comes as text", SDLK_a, 0, {}},
        {"alt enter", SDLK_RETURN, KMOD_LALT, {}, true},
        {"alt keypad enter", SDLK_KP_ENTER, KMOD_RALT, {}, true},
        {"F11", SDLK_F11, 0, {}, true},
        {"F11 held down", SDLK_F11, 0, {}, false, true},
    };
    // No row uses F1, so every row also checks that the key card stays shut.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyDown got = map_key_down(key_event(c.sym, c.mod, c.scancode, c.repeat));
        EXPECT_EQ(describe(got.events), describe(c.expected));
        EXPECT_EQ(got.toggle_fullscreen, c.toggles_fullscreen);
        EXPECT_FALSE(got.open_key_card);
    }

    // F1 is the window's: it opens the key card, once however long it is held.
    const KeyDown f1 = map_key_down(key_event(SDLK_F1, 0, SDL_SCANCODE_F1, false));
    EXPECT_TRUE(f1.open_key_card);
    EXPECT_TRUE(f1.events.empty());
    // A repeat of F1 must not open the card again while the key is held.
    EXPECT_FALSE(map_key_down(key_event(SDLK_F1, 0, SDL_SCANCODE_F1, true)).open_key_card);

    // A key-up, even of Enter, gives no events.
    SDL_KeyboardEvent up = key_event(SDLK_RETURN, 0, SDL_SCANCODE_RETURN, false);
    up.type = SDL_KEYUP;
    EXPECT_TRUE(map_key_down(up).events.empty());
}

// Text input gives one character event per CP932 byte: "1" is one byte and the kana is two.
TEST(SdlKeys, TextGivesOneCharacterPerCp932Byte) {
    const auto chars = [](const std::vector<int>& bytes) {
        std::vector<Event> out;
        out.reserve(bytes.size());
        for (int b : bytes) out.push_back(Event::character(static_cast<std::uint8_t>(b)));
        return out;
    };
    EXPECT_EQ(describe(map_text_input("a", false)), describe(chars({'a'})));
    EXPECT_EQ(describe(map_text_input("1あ", false)), describe(chars({'1', 0x82, 0xA0})));
    // With Ctrl held, typed text gives nothing, because Ctrl+letter is taken from the key itself.
    EXPECT_EQ(describe(map_text_input("c", true)), describe(chars({})));
}

// For a 640x384 picture, 2560x1400 leaves 2528x1336 after the decoration room, and both give 3.
// For 800x600, both give 1, which is raised to the minimum of 2. For 0x0, both are negative and
// divide to 0, which also gives 2.
TEST(SdlLayout, WindowScaleIsTheLargestThatFitsAndAtLeastTwo) {
    struct Case { int usable_w, usable_h, expected; };
    for (const Case& c : {Case{1920, 1050, 2}, Case{2560, 1400, 3}, Case{3840, 2100, 5}, Case{800, 600, 2}, Case{0, 0, 2}}) {
        EXPECT_EQ(fitting_scale(c.usable_w, c.usable_h, 640, 384), c.expected) << c.usable_w << "x" << c.usable_h;
    }
}

// For 1920x1080, 3x would be 1152 high, so 2x gives 1280x768 with offsets of (1920-1280)/2=320 and
// (1080-768)/2=156. For 320x384, no whole scale fits, so the width decides: the height is
// 320*384/640=192, centred at 96.
TEST(SdlLayout, PictureIsScaledByAWholeNumberCentredOrShrunkKeepingItsAspect) {
    struct Case { int out_w, out_h; SDL_Rect expected; };
    const Case table[] = {
        {1280, 768, {0, 0, 1280, 768}},
        {2560, 1536, {0, 0, 2560, 1536}},
        {1920, 1080, {320, 156, 1280, 768}},  // 3x is too tall: 2x, letterboxed on all sides
        {700, 400, {30, 8, 640, 384}},
        {320, 384, {0, 96, 320, 192}},        // narrower than 1x: shrunk to the width
        {640, 192, {160, 0, 320, 192}},       // lower than 1x: shrunk to the height
        {0, 0, {0, 0, 0, 0}},
    };
    // SDL_Rect has no ==, so the four fields are compared one by one, and the rectangle actually
    // returned is printed on a mismatch.
    for (const Case& c : table) {
        const SDL_Rect r = picture_rect(c.out_w, c.out_h, 640, 384);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
            << c.out_w << "x" << c.out_h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
}

}  // namespace
}  // namespace quarn::platform::sdl
