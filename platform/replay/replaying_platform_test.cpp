// Recording a small program's calls on one fake machine and replaying them on another: the
// program sees the same answers, and a replay that goes another way stops and says where.
#include "platform/replay/replaying_platform.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/replay/recording_platform.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

namespace quarn::platform::replay {
namespace {

using testing::FakePlatform;
using testing::TempDir;
using testing::WorkingFolder;

// Reads a whole file the way the runtime does: by its full path, in blocks.
std::string read_file(Platform& p, const std::string& name, std::string& seen) {
    FileHandle h = 0;
    const std::uint32_t code = p.file_open(p.full_path(name), FileAccess::Read, FileCreate::OpenExisting, h);
    seen += "open " + name + " " + std::to_string(code) + "\n";
    if (code) return {};
    std::uint64_t size = 0;
    p.file_size(h, size);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    p.file_read(h, bytes.data(), bytes.size(), got);
    p.file_close(h);
    return bytes;
}

// A small program over the interface: it reads its save and a stage, takes keys with waits
// and polls, reads the clocks, sleeps, sounds, asks the settings store, and writes the save
// from what it saw. What it saw comes back as text.
std::string play(Platform& p, int keys = 3) {
    std::string seen;
    if (p.path_kind("data\\SAVE.DAT") == PathKind::File) seen += "save " + read_file(p, "data\\SAVE.DAT", seen) + "\n";
    seen += "stage " + read_file(p, "data\\s001.oto", seen) + "\n";
    const LocalTime t = p.local_time();
    seen += "seconds " + std::to_string(t.second) + "\n";
    for (int i = 0; i < keys; ++i) {
        while (p.poll_event()) seen += "poll\n";
        const std::uint64_t now = p.monotonic_us();
        auto event = p.wait_event(i == 1 ? 50'000 : -1);
        seen += "at " + std::to_string(now) + (event ? " char " + std::to_string(event->byte) : " none") + "\n";
        p.sleep_ms(10);
    }
    seen += "sound " + std::to_string(static_cast<int>(p.sound_command("play data\\se01.wav").code)) + "\n";
    seen += "setting " + p.registry_read(Hive::CurrentUser, "Software\\Q", "Level").value_or(RegistryValue{}).text + "\n";
    FileHandle h = 0;
    if (p.file_open(p.full_path("data\\SAVE.DAT"), FileAccess::Write, FileCreate::Replace, h) == 0) {
        p.file_write(h, seen.data(), seen.size());
        p.file_close(h);
    }
    return seen;
}

// The machine the play is recorded on: keys at set times, a clock, a setting, a sound device.
void set_up_recording_machine(FakePlatform& machine) {
    machine.now_us = 7'000'000;
    machine.clock_start.second = 42;
    machine.events.push_back(Event::character('x'));
    machine.key_at(7'300'000, '1');
    machine.key_at(9'000'000, '2');
    machine.registry["HKCU\\Software\\Q\\Level"] = RegistryValue{RegistryValue::Kind::String, "hard", 0};
    machine.sound_answer = {SoundCode::Ok, ""};
}

class Replay : public ::testing::Test {
protected:
    TempDir dir{"quarn-replay", {"data"}};
    WorkingFolder here{dir.dir()};

    void SetUp() override { dir.make("data/s001.oto", "stage one"); }

    // Records `play` from no save file; the save it wrote is then taken away again only
    // in the recording's eyes (it stays in the folder, as a replay's fallback folder may hold one).
    Recording record(int keys = 3, std::string* seen = nullptr) {
        FakePlatform machine;
        set_up_recording_machine(machine);
        RecordingPlatform recorder(machine, "test");
        recorder.snapshot("data\\SAVE.DAT");
        const std::string text = play(recorder, keys);
        if (seen) *seen = text;
        return recorder.recording();
    }
};

TEST_F(Replay, TheProgramSeesWhatItSawWhenRecordedOnAnotherMachine) {
    std::string recorded_seen;
    const Recording recording = record(3, &recorded_seen);
    const std::string saved = dir.bytes_of("data/SAVE.DAT");
    ASSERT_FALSE(saved.empty());

    // Through the text form, on a machine with no keys, another clock, no setting, no sound.
    std::string error;
    auto back = parse(format(recording), error);
    ASSERT_TRUE(back) << error;
    FakePlatform other;
    other.now_us = 5;
    other.sound_answer = {SoundCode::NoAudioDevice, ""};
    ReplayingPlatform replay(std::move(*back), other, {});
    // The save the play wrote is still there, but the play began without one: so does the replay.
    EXPECT_EQ(play(replay), recorded_seen);
    EXPECT_EQ(replay.check_end(), "");
    EXPECT_EQ(dir.bytes_of("data/SAVE.DAT"), saved);
    EXPECT_TRUE(other.registry.empty()) << "a replay wrote the settings store";
}

TEST_F(Replay, StopsWhereTheProgramAsksForAnotherCall) {
    const Recording recording = record();
    const struct {
        const char* what;
        std::function<void(Platform&)> program;
        const char* says;
    } cases[] = {
        {"a clock reading for a time", [](Platform& p) { p.path_kind("data\\SAVE.DAT"), p.monotonic_us(); },
         "call 2 of"},
        {"another file", [](Platform& p) { p.path_kind("data\\OTHER.DAT"); }, "path_kind \"data/OTHER.DAT\""},
        {"another timeout",
         [](Platform& p) {
             std::string seen;
             p.path_kind("data\\SAVE.DAT");
             read_file(p, "data\\s001.oto", seen);
             p.local_time();
             while (p.poll_event()) {
             }
             p.monotonic_us();
             p.wait_event(1000);
         },
         "wait_event(1000), the recording holds wait_event(-1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakePlatform other;
        ReplayingPlatform replay(recording, other, {});
        try {
            c.program(replay);
            ADD_FAILURE() << "the replay did not stop";
        } catch (const ReplayStopped& stopped) {
            EXPECT_NE(stopped.message.find(c.says), std::string::npos) << stopped.message;
            EXPECT_NE(stopped.message.find("another way"), std::string::npos) << stopped.message;
        }
        // Once stopped, the program only gets closes and is let end.
        EXPECT_EQ(replay.poll_event()->type, EventType::Close);
        EXPECT_EQ(replay.check_end(), "");
    }
}

TEST_F(Replay, StopsAndNamesTheFileWhenTheDataDiffer) {
    const Recording recording = record();
    dir.make("data/s001.oto", "stage 1 redrawn");
    FakePlatform other;
    ReplayingPlatform replay(recording, other, {});
    try {
        play(replay);
        ADD_FAILURE() << "the replay did not stop";
    } catch (const ReplayStopped& stopped) {
        EXPECT_NE(stopped.message.find("data/s001.oto"), std::string::npos) << stopped.message;
        EXPECT_NE(stopped.message.find("files differ"), std::string::npos) << stopped.message;
    }
}

TEST_F(Replay, TheEndOfAShorterOrLongerPlayIsSaid) {
    const Recording recording = record(2);
    {
        // The program goes on past the recording: it is closed, as a window would be.
        FakePlatform other;
        ReplayingPlatform replay(recording, other, {});
        play(replay, 2);
        const std::uint64_t last = replay.monotonic_us();
        EXPECT_EQ(replay.wait_event(-1)->type, EventType::Close);
        EXPECT_EQ(replay.poll_event()->type, EventType::Close);
        EXPECT_GE(replay.monotonic_us(), last);  // the clock goes on, never back
        EXPECT_EQ(replay.check_end(), "");
    }
    {
        // The program ends before the recording does, and leaves another save.
        FakePlatform other;
        ReplayingPlatform replay(recording, other, {});
        std::string seen;
        replay.path_kind("data\\SAVE.DAT");
        read_file(replay, "data\\s001.oto", seen);
        const std::string end = replay.check_end();
        EXPECT_NE(end.find("the program ended at call 5 of the recording's"), std::string::npos) << end;
        EXPECT_NE(end.find("data/SAVE.DAT as the play left it"), std::string::npos) << end;
    }
}

TEST_F(Replay, TheLastScreenIsRecordedAndCompared) {
    ScreenImage screen;
    screen.cells.resize(static_cast<std::size_t>(screen.rows));
    for (auto& row : screen.cells) row.chars.fill(' ');
    screen.cells[3].chars[0] = 'A';
    Recording recording;
    {
        FakePlatform machine;
        RecordingPlatform recorder(machine);
        recorder.present(screen, true);
        recorder.monotonic_us();
        recording = recorder.recording();
    }
    EXPECT_EQ(recording.final_screen.substr(std::size_t{3} * 81, 3), "A  ");
    screen.cells[3].chars[0] = 'B';
    screen.touch();
    FakePlatform other;
    ReplayingPlatform replay(recording, other, {});
    replay.present(screen, true);
    replay.monotonic_us();
    const std::string end = replay.check_end();
    EXPECT_NE(end.find("row 3 is \"B"), std::string::npos) << end;
}

}  // namespace
}  // namespace quarn::platform::replay
