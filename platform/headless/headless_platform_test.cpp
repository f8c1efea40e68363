// Tests of the headless backend as the runtime sees it: its clock, and dumps with the real font.
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp932.h"
#include "platform/common/sound_commands.h"
#include "platform/headless/screen_dump.h"

namespace quarn::platform {
namespace {

// A parse failure is reported, but the test goes on with an empty script; the font is the one
// named by the build's QUARN_FONT_FILE.
HeadlessOptions options_for(const std::string& script_text) {
    std::string error;
    std::optional<Script> script = parse_script(script_text, error);
    EXPECT_TRUE(script) << error;
    HeadlessOptions options;
    options.script = script.value_or(Script{});
    options.font_path = QUARN_FONT_FILE;
    return options;
}

// Same layout as the strings parse_start_time reads, so results compare as text.
std::string show(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return text;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(HeadlessPlatformTest, LocalTimeIsTheStartMovedByTheVirtualClock) {
    // The cases cross a day, a month, a year, the leap day of 2012 and the non-leap 2100. In the
    // last, 4,000,000,000 ms is 46 days and 25,600 s: 2011-01-05 plus 46 days is 2011-02-20, and
    // 12:00 plus 7:06:40 is 19:06:40.
    const struct {
        const char* start;
        std::uint32_t sleep_ms;
        const char* expected;
    } cases[] = {
        {"2011-01-05 12:00:00.000", 0, "2011-01-05 12:00:00.000"},
        {"2011-01-05 23:59:59.900", 250, "2011-01-06 00:00:00.150"},
        {"2011-01-31 23:59:59.999", 1, "2011-02-01 00:00:00.000"},
        {"2011-12-31 23:59:59.500", 600, "2012-01-01 00:00:00.100"},
        {"2012-02-28 23:00:00.000", 3'600'000, "2012-02-29 00:00:00.000"},
        {"2100-02-28 12:00:00.000", 86'400'000, "2100-03-01 12:00:00.000"},
        {"2011-01-05 12:00:00.000", 4'000'000'000u, "2011-02-20 19:06:40.000"},
    };
    for (const auto& c : cases) {
        HeadlessOptions options = options_for("");
        options.start = parse_start_time(c.start).value();
        const std::unique_ptr<Platform> platform = make_headless_platform(std::move(options));
        platform->sleep_ms(c.sleep_ms);
        EXPECT_EQ(show(platform->local_time()), c.expected) << c.start << " + " << c.sleep_ms << " ms";
        // With an empty script, the program clock is just the time slept, in microseconds.
        EXPECT_EQ(platform->monotonic_us(), std::uint64_t{c.sleep_ms} * 1000);
    }
}

TEST(HeadlessPlatformTest, ADumpWritesThePresentedScreen) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "quarn_headless_dump";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    ScreenImage screen;
    screen.cells.resize(screen.rows);
    for (CellRow& row : screen.cells) row.chars.fill('#');
    // Every cell shows '#' and every pixel has the same colour, so the content of each dump is
    // known.
    screen.bitmap.assign(static_cast<std::size_t>(screen.width_px()) * screen.height_px(), 0x123456);

    // The first dump comes before any present and must only complain; the second sees the screen
    // presented below.
    HeadlessOptions options = options_for("dump early\nwait 10\ndump shot\n");
    options.dump_dir = dir.string();
    const std::unique_ptr<Platform> platform = make_headless_platform(std::move(options));

    testing::internal::CaptureStderr();
    // The timeline reaches "dump early" during this wait, which returns no event; the complaint on
    // stderr names that dump.
    EXPECT_EQ(platform->wait_event(5'000), std::nullopt);  // nothing shown yet: no dump
    const std::string complaint = testing::internal::GetCapturedStderr();
    EXPECT_NE(complaint.find("early"), std::string::npos) << complaint;

    platform->present(screen, true);
    // Waiting without a limit runs the rest of the script, and the test expects Close once the
    // script is spent.
    const std::optional<Event> end = platform->wait_event(-1);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->type, EventType::Close);

    EXPECT_FALSE(std::filesystem::exists(dir / "early.txt"));
    EXPECT_EQ(read_file(dir / "shot.txt"), headless::screen_text(screen));
    EXPECT_EQ(read_file(dir / "shot.col"), headless::screen_colours(screen));
    // Only the eight-byte PNG signature is checked; the image content is not.
    EXPECT_EQ(read_file(dir / "shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::filesystem::remove_all(dir);
}

TEST(HeadlessPlatformTest, TheSoundLogHasEveryCommandAtItsVirtualTimeAndAnswersAsTheWindowWould) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "quarn_headless_sound";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string wave = std::string(QUARN_SOURCE_DIR) + "/data/se30.wav";
    {
        // A line written before the platform opens the log; it must survive, because the log is
        // opened for appending.
        std::ofstream(dir / "sound.log") << "an earlier line\n";
    }
    HeadlessOptions options = options_for("");
    options.sound_log = (dir / "sound.log").string();
    const std::unique_ptr<Platform> platform = make_headless_platform(std::move(options));

    const struct {
        std::uint32_t sleep_ms;
        std::string command;  // CP932
        SoundCode code;
    } cases[] = {
        {0, "play " + wave, SoundCode::Ok},
        {0, "play " + wave, SoundCode::Ok},  // two at once: both answered, both logged
        {1234, "play data\\missing.wav", SoundCode::FileNotFound},
        {1, "PLAY " + std::string(QUARN_SOURCE_DIR) + "/README.md", SoundCode::NotAWaveFile},
        {0, "status", SoundCode::UnknownCommand},
        {0, cp932::from_utf8("play 音\\x.wav\r\nsecond line"), SoundCode::BadArguments},
    };
    // The virtual times accumulate over the cases: 0, 0, 1234, 1235, 1235 and 1235 ms.
    std::string expected = "an earlier line\n";
    std::uint32_t now_ms = 0;
    for (const auto& c : cases) {
        platform->sleep_ms(c.sleep_ms);
        now_ms += c.sleep_ms;
        EXPECT_EQ(platform->sound_command(c.command).code, c.code) << c.command;
        expected += std::to_string(now_ms) + " " + cp932::to_utf8(c.command) + "\n";
    }
    const std::string line_break = cp932::to_utf8("\r\n");
    // Only the last command has a line break, so the first match is its CR LF; each of the two
    // bytes becomes one U+FFFD, as log_sound writes it.
    expected.replace(expected.find(line_break), line_break.size(), "\uFFFD\uFFFD");
    EXPECT_EQ(read_file(dir / "sound.log"), expected);
    std::filesystem::remove_all(dir);
}

TEST(HeadlessPlatformTest, AnUnwritableSoundLogIsNamed) {
    HeadlessOptions options = options_for("");
    // A file under a directory that does not exist cannot be opened, and the error must carry the
    // path.
    options.sound_log = "/nonexistent/sound.log";
    try {
        make_headless_platform(std::move(options));
        FAIL() << "no error for a sound log that cannot be written";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/sound.log"), std::string::npos) << e.what();
    }
}

TEST(HeadlessPlatformTest, AMissingFontIsNamedWhenTheScriptDumps) {
    // The script dumps, so the font is loaded at construction, and its failure must name the path.
    HeadlessOptions options = options_for("dump shot\n");
    options.font_path = "/nonexistent/font.hex";
    try {
        make_headless_platform(std::move(options));
        FAIL() << "no error for a missing font";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.hex"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quarn::platform
