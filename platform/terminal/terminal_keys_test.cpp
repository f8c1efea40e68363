// The terminal key decoder: sequences whole and split, Esc alone, control bytes, UTF-8.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp932.h"

namespace quarn::platform::terminal {
namespace {

// Events written short: "K:Up", "K:Home+s" (Shift), "K:Up+c" (Ctrl), "C:13" (a byte), "X" (close).
std::string describe(const std::vector<Event>& events) {
    static const char* kNames[] = {"Other", "Enter", "Escape", "Backspace", "Tab", "Insert", "Delete",
                                   "Home", "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down",
                                   "Clear", "Execute", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                   "F9", "F10", "F11", "F12"};
    std::string out;
    for (const Event& e : events) {
        if (!out.empty()) out += ' ';
        if (e.type == EventType::KeyDown) {
            out += std::string("K:") + kNames[static_cast<int>(e.key)];
            if (e.shift) out += "+s";
            if (e.ctrl) out += "+c";
        } else if (e.type == EventType::Char) {
            out += "C:" + std::to_string(e.byte);
        } else {
            out += "X";
        }
    }
    return out;
}

// Feeds the pieces one read at a time, then lets the Esc wait run out.
std::string decode(const std::vector<std::string>& pieces, std::vector<KeySequence> table = {}) {
    KeyDecoder decoder(std::move(table));
    std::vector<Event> all;
    for (const std::string& piece : pieces) {
        auto got = decoder.feed(piece);
        all.insert(all.end(), got.begin(), got.end());
    }
    auto rest = decoder.expire();
    all.insert(all.end(), rest.begin(), rest.end());
    EXPECT_FALSE(decoder.holding());
    return describe(all);
}

TEST(KeyDecoder, MapsKeysAsTheWindowReportsThem) {
    const struct {
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"\x1b[A\x1b[B\x1b[C\x1b[D", "K:Up K:Down K:Right K:Left"},
        {"\x1bOA\x1bOD", "K:Up K:Left"},  // application cursor mode
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "K:Home K:End K:Home K:End K:Home K:End"},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "K:Insert K:Delete K:PageUp K:PageDown"},
        {"\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~\x1b[24~", "K:F1 K:F4 K:F5 K:F6 K:F10 K:F12"},
        {"\x1b[11~\x1b[[A\x1b[[E", "K:F1 K:F1 K:F5"},  // rxvt, Linux console
        {"\x1b[1;2H\x1b[1;5A\x1b[3;6~", "K:Home+s K:Up+c K:Delete+s+c"},
        {"\x1b[E\x1bOE", "K:Clear K:Clear"},
        {"\r", "K:Enter C:13"},
        {"\x7f\b", "K:Backspace C:8 K:Backspace C:8"},
        {"\t\x1b[Z", "K:Tab C:9 K:Tab+s C:9"},
        {"\x03\x01\x1a", "C:3 C:1 C:26"},  // Ctrl+C, Ctrl+A, Ctrl+Z arrive as bytes
        {std::string("\0\x1c\x1d\x1e\x1f", 5), ""},  // would read as arrows: typed nothing
        {"aZ ~", "C:97 C:90 C:32 C:126"},
        {"\x1b[<0;3;4M\x1b[I", ""},  // mouse and focus reports are no keys
    };
    for (const auto& c : cases) EXPECT_EQ(decode({c.bytes}), c.expected) << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, TellsEscAloneFromSequences) {
    const struct {
        std::vector<std::string> pieces;
        std::string expected;
    } cases[] = {
        {{"\x1b"}, "K:Escape C:27"},                            // alone: decided when the wait runs out
        {{"\x1b", "[", "A"}, "K:Up"},                           // split over three reads
        {{"\x1b[1;", "5", "A"}, "K:Up+c"},
        {{"\x1bO", "P"}, "K:F1"},
        {{"\x1b[[", "B"}, "K:F2"},
        {{"\x1b\x1b[A"}, "K:Escape C:27 K:Up"},
        {{"\x1bx"}, "K:Escape C:27 C:120"},                     // Alt+x: Esc, then x
        {{"\x1b["}, "K:Escape C:27 C:91"},                      // a sequence that never ends
        {{"\x1bO"}, "K:Escape C:27 C:79"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.pieces), c.expected) << testing::PrintToString(c.pieces);

    KeyDecoder decoder;
    EXPECT_EQ(describe(decoder.feed("\x1b")), "");
    EXPECT_TRUE(decoder.holding());
    EXPECT_EQ(describe(decoder.feed("[6~")), "K:PageDown");
    EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoder, PrefersTheTerminalsOwnSequences) {
    const std::vector<KeySequence> table = {{"\x1b[1~", Key::Insert}, {"\x1bOw", Key::End}, {"\x1b[2$", Key::Insert, true}};
    EXPECT_EQ(decode({"\x1b[1~"}, table), "K:Insert");
    EXPECT_EQ(decode({"\x1bO", "w"}, table), "K:End");
    EXPECT_EQ(decode({"\x1b[2", "$"}, table), "K:Insert+s");
    EXPECT_EQ(decode({"\x1b[A"}, table), "K:Up");
}

TEST(KeyDecoder, TurnsUtf8TextIntoCp932Bytes) {
    const std::string taro = "太郎";
    std::string expected;
    for (char c : cp932::from_utf8(taro + "ｱ")) expected += (expected.empty() ? "C:" : " C:") + std::to_string(static_cast<std::uint8_t>(c));
    EXPECT_EQ(decode({taro + "ｱ"}), expected);
    // Split inside each character.
    const std::string all = taro + "ｱ";
    std::vector<std::string> bytes;
    for (char c : all) bytes.emplace_back(1, c);
    EXPECT_EQ(decode(bytes), expected);
    // Not UTF-8, or cut off at the end: dropped; what follows still counts.
    EXPECT_EQ(decode({"\xff" "a\xe5\xa4"}), "C:97");
    // No CP932 form: "?", as the window's text input does.
    EXPECT_EQ(decode({"\xf0\x9f\x98\x80"}), "C:63");
}

}  // namespace
}  // namespace quarn::platform::terminal
