// Key reads and the line editor: codes, editing keys, limits, double-byte characters at
// the row end, cancel, value items and their retry.
#include "runtime/console/line_input.h"

#include "runtime/console/key_reads.h"
#include "runtime/console/text_screen.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using platform::Event;
using platform::Key;

// Fixture whose helpers queue fake platform events that the line editor reads in order: `type`
// queues one character event per byte (a byte above 0x7F stays unsigned), `press` queues a
// key-down for a non-character key, and `enter` types a carriage return.
class LineInput : public testing::RuntimeTest {
public:
    void type(const std::string& bytes) {
        for (char c : bytes) platform.events.push_back(Event::character(static_cast<std::uint8_t>(c)));
    }
    void press(Key k) { platform.events.push_back(Event::key_down(k)); }
    void enter() { type("\r"); }
};

// With nothing queued, a poll returns an empty string. After the events are dispatched, each poll
// yields exactly one byte. The loop stops at the first empty poll, and the arrow and Delete keys
// come back as control bytes in the order they were pressed, followed by Escape and the carriage
// return.
TEST_F(LineInput, PollGivesOneByteOrNothing) {
    EXPECT_EQ(poll_key_bytes(), "");
    for (Key k : {Key::Left, Key::Up, Key::Right, Key::Down, Key::Delete}) dispatch_window_event(Event::key_down(k));
    for (std::uint8_t c : {27, 13}) dispatch_window_event(Event::character(c));
    std::string got;
    while (true) {
        std::string k = poll_key_bytes();
        if (k.empty()) break;
        got += k;
    }
    EXPECT_EQ(got, std::string("\x1D\x1E\x1C\x1F\x7F\x1B\r"));
}

// Byte 3 is Ctrl+C. Finding it in the key buffer during a plain poll ends the program through
// ProgramEnd instead of being returned as a key.
TEST_F(LineInput, CtrlCInAPollRunsTheBreakHandling) {
    runtime.keys.push(3);
    EXPECT_THROW(poll_key_bytes(), ProgramEnd);
}

// The fake clock shows the waiting. With no event queued, the first wait advances `now_us` by the
// full 5000 microseconds and returns false. The second wait finds the queued key, returns at once
// without moving the clock, and leaves the key to be polled.
TEST_F(LineInput, WaitForKeyReturnsOnAKeyOrWhenTheTimeIsOver) {
    EXPECT_FALSE(wait_for_key(5000));
    EXPECT_EQ(platform.now_us, 5000u);  // blocked in the event wait for the whole time
    type("k");
    EXPECT_TRUE(wait_for_key(5000));
    EXPECT_EQ(platform.now_us, 5000u);
    EXPECT_EQ(poll_key_bytes(), "k");
}

// Each case is traced against its result. The default mode inserts at the cursor, and Insert
// switches to overwriting. Byte 0x05 cuts from the cursor to the line's end ("abcdef" with the
// cursor before 'e' gives "abcd"). Up, Down and byte 0x01 leave the cursor at the end. Left and
// backspace move over or remove a whole two-byte character, and overwriting one with a single byte
// replaces both of its bytes.
TEST_F(LineInput, EditingKeys) {
    struct Case { std::function<void(LineInput&)> keys; std::string want; };
    const Case cases[] = {
        {[](LineInput& t) { t.type("abd\b" "c"); }, "abc"},
        {[](LineInput& t) { t.type("ac"); t.press(Key::Left); t.type("b"); }, "abc"},
        {[](LineInput& t) { t.type("abc"); t.press(Key::Home); t.press(Key::Insert); t.type("X"); }, "Xbc"},
        {[](LineInput& t) { t.type("abc"); t.press(Key::Home); t.press(Key::Delete); t.press(Key::End); t.type("d"); }, "bcd"},
        {[](LineInput& t) { t.type("abcdef"); t.press(Key::Left); t.press(Key::Left); t.type("\x05"); }, "abcd"},
        {[](LineInput& t) { t.type("abc"); t.press(Key::Clear); t.type("z"); }, "z"},
        {[](LineInput& t) { t.type("a"); t.press(Key::Up); t.press(Key::Down); t.type("\x01" "b"); }, "ab"},
        {[](LineInput& t) { t.type(SJ("あい")); t.press(Key::Left); t.type("\b"); }, SJ("い")},
        {[](LineInput& t) { t.type(SJ("あい")); t.press(Key::Home); t.press(Key::Right); t.press(Key::Insert); t.type("x"); }, SJ("あ") + "x"},
    };
    // Both queues are emptied before each case so that keys left over from one case cannot leak
    // into the next.
    for (size_t i = 0; i < std::size(cases); ++i) {
        runtime.keys.clear();
        platform.events.clear();
        cases[i].keys(*this);
        enter();
        EXPECT_EQ(read_line(""), cases[i].want) << "case " << i;
    }
}

// `locate` takes the column first, so the echo starts at row 3, column 5, just after the prompt.
// After Enter the cursor goes to the next row's first column. Keys typed before the read but after
// Enter are discarded with the rest of the key buffer.
TEST_F(LineInput, EchoAndTheCursorAfterEnter) {
    locate(5, 3);
    type("hi");
    enter();
    type("late");  // typed ahead of the next read: dropped after Enter
    EXPECT_EQ(read_line("? "), "hi");
    EXPECT_EQ(row_text(3, 5, 4), "? hi");
    EXPECT_EQ(runtime.window.text.cursor_row, 4);
    EXPECT_EQ(runtime.window.text.cursor_column, 0);
    EXPECT_TRUE(runtime.keys.empty());
}

// Erased characters are painted over with spaces, so the three deleted cells read as blanks on the
// screen.
TEST_F(LineInput, DeletingLeavesNoTrace) {
    locate(0, 2);
    type("abcdef\b\b\b");
    enter();
    EXPECT_EQ(read_line(""), "abc");
    EXPECT_EQ(row_text(2, 0, 7), "abc    ");
}

// Once the line holds 255 bytes, a further byte is refused with a beep. In the second part, 254
// bytes plus a two-byte character would make 256. The whole character is refused, not just its
// second byte, so the line keeps 254 bytes and a second beep sounds.
TEST_F(LineInput, LimitIs255Bytes) {
    type(std::string(255, 'x'));
    type("y");
    enter();
    EXPECT_EQ(read_line(""), std::string(255, 'x'));
    EXPECT_EQ(platform.beeps, 1);

    runtime.keys.clear();
    type(std::string(254, 'x'));
    type(SJ("あ"));  // two bytes would pass the limit
    enter();
    EXPECT_EQ(read_line("").size(), 254u);
    EXPECT_EQ(platform.beeps, 2);
}

// The cursor starts at column 77. After "ab" fills columns 77 and 78, only column 79 is left,
// which is too narrow for a two-byte character. That cell is blanked, replacing the 'Z', and both
// bytes of the character go to columns 0 and 1 of the next row.
TEST_F(LineInput, DoubleByteCharacterAtTheRowEndMovesToTheNextRow) {
    locate(79, 5);
    write_text("Z");  // what the last column held before the input
    locate(77, 5);
    type("ab" + SJ("あ"));
    enter();
    read_line("");
    EXPECT_EQ(screen_char(77, 5, 0), 'a');
    EXPECT_EQ(screen_char(78, 5, 0), 'b');
    EXPECT_EQ(screen_char(79, 5, 0), ' ');
    EXPECT_EQ(screen_char(0, 6, 0), 0x82);
    EXPECT_EQ(screen_char(1, 6, 0), 0xA0);
}

// Twenty characters from column 70 wrap after ten. Because the input starts on the bottom row, the
// screen scrolls, and both halves are found two rows higher, on rows 21 and 22.
TEST_F(LineInput, LongInputAtTheBottomScrolls) {
    locate(70, 23);
    type(std::string(20, 'q'));
    enter();
    EXPECT_EQ(read_line(""), std::string(20, 'q'));
    EXPECT_EQ(row_text(21, 70, 10), std::string(10, 'q'));
    EXPECT_EQ(row_text(22, 0, 10), std::string(10, 'q'));
}

// Byte 0x03 inside the editor starts the break handling. It prints the interruption notice with
// the module name and line number, waits for a key (consuming the queued "k"), marks the frame as
// ending and throws ProgramEnd. The error number stays 0, and the partly typed line stays on row
// 0.
TEST_F(LineInput, CtrlCRunsTheBreakHandlingAndEndsTheProgram) {
    static const ModuleRecord module{"QUARN"};
    set_module(&module);
    set_line(321);
    type("ab\x03");
    type("k");  // the key that ends the break text's wait
    EXPECT_THROW(read_line(SJ("名前？")), ProgramEnd);
    EXPECT_TRUE(runtime.frame.program_ending);
    EXPECT_EQ(runtime.errors.number, 0);  // no error, unlike Ctrl+X
    EXPECT_EQ(row_text(0, 0, 10), SJ("名前？") + "ab  ");
    EXPECT_EQ(row_text(1, 0, 26), SJ("中断しました QUARN[321行] "));
    EXPECT_EQ(row_text(2, 0, 26), SJ("任意のキーを押してください"));
    EXPECT_TRUE(platform.events.empty());  // the key was taken by the wait
}

// Byte 0x18 abandons the line and raises runtime error 98 instead of returning text.
TEST_F(LineInput, CtrlXCancelsWithError98) {
    type("ab\x18");
    EXPECT_EQ(error_of([] { read_line(""); }), 98);
}

// No carriage return is queued, so the editor is still waiting when the fake reports the window
// closed. This ends the program.
TEST_F(LineInput, ClosingTheWindowEndsTheProgram) {
    type("ab");
    EXPECT_THROW(read_line(""), ProgramEnd);  // the fake closes when it has nothing more
}

// The cases show the item rules. A numeric item is trimmed and must convert completely, so an
// empty, quoted, two-word or trailing-letter item is rejected. An unquoted string keeps its inner
// spaces but loses trailing ones. A quoted string may hold commas and colons, but nothing may
// follow its closing quote. Both a comma and a colon separate items. Too few items fail, surplus
// items are dropped, and an empty line gives one empty string item.
TEST(ValueItems, Rules) {
    const std::vector<bool> num{true};
    const std::vector<bool> str{false};
    const std::vector<bool> str_num{false, true};
    struct Case { std::string line; std::vector<bool> kinds; std::optional<std::vector<std::string>> want; };
    const Case cases[] = {
        {"12", num, std::vector<std::string>{"12"}},
        {"  -1.5e3  ", num, std::vector<std::string>{"-1.5e3"}},
        {"&H1F", num, std::vector<std::string>{"&H1F"}},
        {"", num, std::nullopt},
        {"abc", num, std::nullopt},
        {"1 2", num, std::nullopt},
        {"12a", num, std::nullopt},
        {"\"5\"", num, std::nullopt},
        {"hello world  ", str, std::vector<std::string>{"hello world"}},
        {"\"a, b: c\"  ", str, std::vector<std::string>{"a, b: c"}},
        {"\"a\" x", str, std::nullopt},
        {"name, 7", str_num, std::vector<std::string>{"name", "7"}},
        {"name:7", str_num, std::vector<std::string>{"name", "7"}},
        {"name", str_num, std::nullopt},
        {"1,2,3", num, std::vector<std::string>{"1"}},  // surplus items are ignored
        {"", str, std::vector<std::string>{""}},
    };
    for (const auto& c : cases) EXPECT_EQ(split_value_items(c.line, c.kinds), c.want) << "[" << c.line << "]";
}

// "abc" is not a number and the empty line gives no numeric item, so each is refused. Every
// refusal prints the retry message on its own row, then the prompt again. The prompts therefore
// appear on rows 0, 2 and 4, and the accepted "42" is on row 4.
TEST_F(LineInput, ValueInputAsksAgainUntilTheLineFits) {
    type("abc\r");
    type("\r");
    type("42\r");
    auto items = read_values(SJ("enterで終了します"), PromptMode::PromptAndQuestion, {true});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], "42");
    const std::string prompt = SJ("enterで終了します") + "? ";
    const std::string again = SJ("もう一度入力してください");
    EXPECT_EQ(row_text(0, 0, static_cast<int>(prompt.size()) + 3), prompt + "abc");
    EXPECT_EQ(row_text(1, 0, static_cast<int>(again.size())), again);
    EXPECT_EQ(row_text(4, 0, static_cast<int>(prompt.size()) + 2), prompt + "42");
}

}  // namespace
}  // namespace quarn
