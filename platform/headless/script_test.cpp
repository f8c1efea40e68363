// Tests of the script reader: commands, key events, errors with their lines, start times.
#include "platform/headless/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace quarn::platform {
namespace {

using Kind = ScriptCommand::Kind;

// Events written out for readable failures: "Enter+" is a key-down, a number a character.
std::string show(const std::vector<Event>& events) {
    // A key-down is spelled "down" plus the Key's integer, a character its byte in decimal, any
    // other event "other", joined by single blanks; a press of Enter reads "downN 13", with N the
    // value of Key::Enter.
    std::string out;
    for (const Event& e : events) {
        if (!out.empty()) out += ' ';
        if (e.type == EventType::KeyDown) out += "down" + std::to_string(static_cast<int>(e.key));
        else if (e.type == EventType::Char) out += std::to_string(e.byte);
        else out += "other";
    }
    return out;
}

// This is the spelling show gives a key-down, so expected strings compare equal.
std::string downs(Key k) { return "down" + std::to_string(static_cast<int>(k)); }

// A failed parse is reported here with its error, and an empty Script is returned so that the
// caller's count check fails instead of value() throwing.
Script parse_ok(const std::string& text) {
    std::string error;
    std::optional<Script> script = parse_script(text, error);
    EXPECT_TRUE(script) << text << ": " << error;
    return script.value_or(Script{});
}

// A printable character sends only itself ('1' is 49), and Ctrl+letter sends the letter's place in
// either case (z is 26). Named keys send a key-down, then their control byte when they type one.
// Key names are trimmed, but typed text keeps all that follows the one blank ending the word:
// "type  a " is 32 97 32. The literal '?' passes because the '?' count matches before and after
// conversion.
TEST(ScriptTest, KeyAndTypeSendTheEventsOfAWindow) {
    const struct {
        const char* line;
        std::string events;
    } cases[] = {
        {"key 1", "49"},
        {"key y", "121"},
        {"key ~", "126"},
        {"key Space", "32"},
        {"key Enter", downs(Key::Enter) + " 13"},
        {"key Esc", downs(Key::Escape) + " 27"},
        {"key Backspace", downs(Key::Backspace) + " 8"},
        {"key Tab", downs(Key::Tab) + " 9"},
        {"key Delete", downs(Key::Delete)},
        {"key PageDown", downs(Key::PageDown)},
        {"key Left", downs(Key::Left)},
        {"key Down", downs(Key::Down)},
        {"key F1", downs(Key::F1)},
        {"key F12", downs(Key::F12)},
        {"key Ctrl+A", "1"},
        {"key Ctrl+z", "26"},
        {"key  Up ", downs(Key::Up)},
        {"type ab", "97 98"},
        {"type  a ", "32 97 32"},
        {"type 漢ｱ?", "138 191 177 63"},
    };
    // ASSERT stops before commands[0] is read when a line did not give exactly one command.
    for (const auto& c : cases) {
        const Script script = parse_ok(c.line);
        ASSERT_EQ(script.commands.size(), 1u) << c.line;
        EXPECT_EQ(show(script.commands[0].events), c.events) << c.line;
    }
}

TEST(ScriptTest, CommandsTakeTheScriptTimeAndTheirLine) {
    const Script script = parse_ok(
        "\xEF\xBB\xBF# a comment after a byte-order mark\n"
        "\n"
        "key 1\r\n"
        "wait 100\n"
        "  # indented comment\n"
        "type hi\n"
        "wait 50\n"
        "wait 0\n"
        "dump title screen\n"
        "close\n");
    const struct {
        Kind kind;
        std::uint64_t at_ms;
        int line;
    } expected[] = {{Kind::Key, 0, 3}, {Kind::Type, 100, 6}, {Kind::Dump, 150, 9}, {Kind::Close, 150, 10}};
    ASSERT_EQ(script.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(script.commands[i].kind, expected[i].kind) << i;
        EXPECT_EQ(script.commands[i].at_ms, expected[i].at_ms) << i;
        EXPECT_EQ(script.commands[i].line, expected[i].line) << i;
    }
    // The dump name keeps its inner blank; only a slash, "." and ".." are refused.
    EXPECT_EQ(script.commands[2].name, "title screen");
}

// A close is added only when the time after the last wait is past the last command. "wait 30" then
// a comment gives one close at 30. "wait 0" after a key at 0 leaves the key last, and empty text
// gives no command.
TEST(ScriptTest, AScriptEndingInAWaitClosesWhenTheWaitIsOver) {
    const struct {
        const char* text;
        std::size_t commands;
        std::uint64_t close_ms;  // 0: the last command is not an added close
    } cases[] = {
        {"key 1\nwait 200\n", 2, 200},
        {"wait 30\n# the end\n", 1, 30},
        {"key 1\nwait 0\n", 1, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const Script script = parse_ok(c.text);
        ASSERT_EQ(script.commands.size(), c.commands) << c.text;
        // close_ms 0 marks the cases where only the count is checked.
        if (c.close_ms == 0) continue;
        EXPECT_EQ(script.commands.back().kind, Kind::Close) << c.text;
        EXPECT_EQ(script.commands.back().at_ms, c.close_ms) << c.text;
    }
}

TEST(ScriptTest, AMalformedLineIsNamed) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key 1\nfoo\n", "line 2: unknown command 'foo'"},
        {"Key 1", "line 1: unknown command 'Key'"},
        {"wait", "line 1: wait needs a number of milliseconds"},
        {"wait -5", "line 1: bad number of milliseconds '-5'"},
        {"wait +5", "line 1: bad number of milliseconds '+5'"},
        {"wait 1.5", "line 1: bad number of milliseconds '1.5'"},
        {"wait 99999999999999999999", "line 1: bad number of milliseconds '99999999999999999999'"},
        {"wait 86400000\nwait 86400001", "line 2: wait 86400001 is longer than 86400000 ms (24 virtual hours)"},
        {"wait 4294967295", "line 1: wait 4294967295 is longer than 86400000 ms (24 virtual hours)"},
        {"\n\n# x\nkey Foo", "line 4: unknown key name 'Foo'"},
        {"key", "line 1: key needs a key name"},
        {"key enter", "line 1: unknown key name 'enter'"},
        {"key Ctrl+1", "line 1: unknown key name 'Ctrl+1'"},
        {"key F13", "line 1: unknown key name 'F13'"},
        {"key ab", "line 1: unknown key name 'ab'"},
        {"key \x7f", "line 1: unknown key name '\x7f'"},
        {"type", "line 1: type needs text"},
        {"type ", "line 1: type needs text"},
        {"type a😀", "line 1: text 'a😀' has characters that cannot be typed"},
        {"type \xff", "line 1: text '\xff' has characters that cannot be typed"},
        {"dump", "line 1: dump needs a file name"},
        {"dump a/b", "line 1: dump name 'a/b' is not a plain file name"},
        {"dump ..", "line 1: dump name '..' is not a plain file name"},
        {"close now", "line 1: close takes no argument"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_script(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(ScriptTest, AScriptOfTooManyLongWaitsRunsTooLong) {
    std::string text;
    const std::uint64_t lines = 1'000'000'000'000 / kMaxWaitMs + 1;
    for (std::uint64_t i = 0; i < lines; ++i) text += "wait 86400000\n";
    std::string error;
    EXPECT_FALSE(parse_script(text, error));
    EXPECT_EQ(error, "line " + std::to_string(lines) + ": the script runs too long");
}

// Only a regular file of at most 64 MiB is a script: a folder read as empty, a FIFO
// blocked and /dev/zero grew without end.
TEST(ScriptTest, OnlyARegularFileOfBoundedSizeIsRead) {
    const testing::TempDir tmp("quarn-script");
    const std::filesystem::path& dir = tmp.dir();
    const std::string fifo = (dir / "fifo").string(), big = (dir / "big").string(), good = (dir / "good").string();
    // With no writer, a blocking open of this FIFO would wait; the non-blocking open returns, and
    // the type check refuses it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    tmp.make("big", "");
    // One byte past kMaxScriptBytes: the size from fstat refuses it before any read.
    std::filesystem::resize_file(big, kMaxScriptBytes + 1);  // sparse: nothing is written
    std::ofstream(good) << "wait 5\n";
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {dir.string(), "it is a folder"},
        {fifo, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {big, "it is larger than 64 MiB"},
        {(dir / "none").string(), "No such file or directory"},
    };
    // The missing file's message is the strerror text for ENOENT, set when open fails.
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(read_script_file(c.path, text, error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    std::string text, error;
    EXPECT_TRUE(read_script_file(good, text, error)) << error;
    EXPECT_EQ(text, "wait 5\n");
}

// 2012 is a leap year, so 29 February is accepted and "007" reads as 7 ms.
TEST(ScriptTest, StartTimeIsARealMomentInItsOneFormat) {
    const std::optional<LocalTime> t = parse_start_time("2012-02-29 23:59:58.007");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2012);
    EXPECT_EQ(t->month, 2);
    EXPECT_EQ(t->day, 29);
    EXPECT_EQ(t->hour, 23);
    EXPECT_EQ(t->minute, 59);
    EXPECT_EQ(t->second, 58);
    EXPECT_EQ(t->millisecond, 7);

    // Wrong lengths, a 'T' for the blank, and a non-digit in a digit place ('a', '-') are refused,
    // besides out-of-range fields.
    for (const char* bad : {
             "2011-02-29 12:00:00.000",   // not a leap year
             "2100-02-29 12:00:00.000",   // nor is a century that is not divisible by 400
             "2011-04-31 12:00:00.000",
             "2011-13-05 12:00:00.000",
             "2011-00-05 12:00:00.000",
             "2011-01-00 12:00:00.000",
             "0000-01-05 12:00:00.000",
             "2011-01-05 24:00:00.000",
             "2011-01-05 12:60:00.000",
             "2011-01-05 12:00:60.000",
             "2011-01-05 12:00:00",
             "2011-01-05 12:00:00.0000",
             "2011-1-5 12:00:00.000",
             "2011-01-05T12:00:00.000",
             "2011-01-05 12:0a:00.000",
             "2011-01-05 12:00:00.-01",
             "",
         })
        EXPECT_FALSE(parse_start_time(bad)) << bad;
    // 2000 is a leap year, being a century divisible by 400, unlike 2100 above.
    EXPECT_TRUE(parse_start_time("2000-02-29 00:00:00.000"));
}

}  // namespace
}  // namespace quarn::platform
