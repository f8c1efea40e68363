// The command line: accepted forms and the errors that make quarn exit with 2.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// Also checks the defaults of an empty list. `none` is checked again further down for the terminal
// and version flags.
TEST(CommandLine, AcceptsTheDocumentedForms) {
    std::string error;
    auto none = parse_command_line({}, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->headless);
    EXPECT_EQ(none->scale, 0);

    auto scaled = parse_command_line({"--scale", "3"}, error);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->scale, 3);

    auto terminal = parse_command_line({"--terminal"}, error);
    ASSERT_TRUE(terminal) << error;
    EXPECT_TRUE(terminal->terminal);
    EXPECT_FALSE(terminal->headless);
    EXPECT_FALSE(none->terminal);

    // The start time is a leap day, which parse_start_time must accept.
    auto headless = parse_command_line({"--headless", "--script", "s.txt", "--dump-dir", "out", "--start",
                                        "2012-02-29 23:59:59.999", "--sound-log", "snd.log"},
                                       error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);
    EXPECT_EQ(headless->script, "s.txt");
    EXPECT_EQ(headless->dump_dir, "out");
    EXPECT_EQ(headless->sound_log, "snd.log");

    auto recorded = parse_command_line({"--terminal", "--record", "play.qrp"}, error);
    ASSERT_TRUE(recorded) << error;
    EXPECT_EQ(recorded->record, "play.qrp");
    auto replayed = parse_command_line({"--headless", "--replay", "play.qrp", "--dump-dir", "out"}, error);
    ASSERT_TRUE(replayed) << error;
    EXPECT_EQ(replayed->replay, "play.qrp");
    EXPECT_TRUE(replayed->headless);
    // A replay without --headless plays in the window, where --scale still applies.
    EXPECT_TRUE(parse_command_line({"--replay", "play.qrp", "--scale", "2"}, error)) << error;
    // --record conflicts only with --replay, so a scripted headless run may record.
    EXPECT_TRUE(parse_command_line({"--headless", "--script", "s.txt", "--record", "r.qrp"}, error)) << error;

    auto version = parse_command_line({"--version"}, error);
    ASSERT_TRUE(version) << error;
    EXPECT_TRUE(version->version);
    EXPECT_FALSE(none->version);
}

// Each list must be refused and must leave a non-empty error. Its first argument is printed to
// tell a failing list apart.
TEST(CommandLine, RefusesWhatItDoesNotUnderstand) {
    // The cases cover an unknown option, a missing value, an out-of-range or partial number, an
    // impossible date, options outside their mode, and --record with --replay.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"--headless"},
        {"--headless", "--script"},
        {"--script", "s.txt"},
        {"--scale", "0"},
        {"--scale", "2x"},
        {"--headless", "--script", "s.txt", "--start", "2011-02-30 00:00:00.000"},
        {"--headless", "--script", "s.txt", "--start", "yesterday"},
        {"--headless", "--script", "s.txt", "--scale", "2"},
        {"--terminal", "--headless", "--script", "s.txt"},
        {"--terminal", "--scale", "2"},
        {"--terminal", "--font", "f.hex"},
        {"--terminal", "--script", "s.txt"},
        {"--record"},
        {"--record", "a", "--replay", "b"},
        {"--headless", "--script", "s.txt", "--replay", "r.qrp"},
        {"--headless", "--replay", "r.qrp", "--start", "2012-02-29 23:59:59.999"},
        {"--headless", "--replay", "r.qrp", "--sound-log", "snd.log"},
        {"--replay", "r.qrp", "--dump-dir", "out"},
    };
    for (const auto& args : bad) {
        std::string error;
        // Every list here is non-empty, so front() is always defined.
        EXPECT_FALSE(parse_command_line(args, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace quarn
