// Tests of sound commands: their words, and the files they name.
#include "platform/common/sound_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "base/cp932.h"
#include "tests/support/temp_dir.h"

namespace quarn::platform {
namespace {

// Only the words are read here: parse_sound_command looks at no file, so the paths need not exist.
TEST(SoundCommandTest, Words) {
    const struct {
        std::string command;
        SoundCode code;
        std::string path;  // UTF-8
    } cases[] = {
        {"play data\\se30.wav", SoundCode::Ok, "data/se30.wav"},
        {"PLAY data\\se30.wav", SoundCode::Ok, "data/se30.wav"},
        {"  Play\tdata/se07.wav  ", SoundCode::Ok, "data/se07.wav"},
        {"play /usr/share/sounds/x.wav", SoundCode::Ok, "/usr/share/sounds/x.wav"},
        {"play \"my sounds\\a b.wav\"", SoundCode::Ok, "my sounds/a b.wav"},
        // The second byte of 表 is the byte of "\": it is part of the character, no separator.
        {cp932::from_utf8("play 表\\音.wav"), SoundCode::Ok, "表/音.wav"},
        {"", SoundCode::UnknownCommand, ""},
        {"   ", SoundCode::UnknownCommand, ""},
        {"stop data\\se30.wav", SoundCode::UnknownCommand, ""},
        {"playdata\\se30.wav", SoundCode::UnknownCommand, ""},
        {"open data\\se30.wav alias se", SoundCode::UnknownCommand, ""},
        {"play", SoundCode::MissingPath, ""},
        {"play   ", SoundCode::MissingPath, ""},
        {"play \"\"", SoundCode::MissingPath, ""},
        {"play data\\se30.wav wait", SoundCode::BadArguments, ""},
        {"play data\\se30.wav from 0 to 100", SoundCode::BadArguments, ""},
        {"play \"data\\se30.wav", SoundCode::BadArguments, ""},
        {"play \"data\\se30.wav\" notify", SoundCode::BadArguments, ""},
    };
    // The expected path is empty for every error case, so a failure must also leave `path`
    // untouched.
    for (const auto& c : cases) {
        const SoundPlay play = parse_sound_command(c.command);
        EXPECT_EQ(play.code, c.code) << c.command;
        EXPECT_EQ(play.path, c.path) << c.command;
    }
}

// Each test has its own folder: CTest runs them side by side.
class SoundFileTest : public ::testing::Test, protected testing::TempDir {
protected:
    // The tests below expect "folder.wav" to be a folder, which check_sound_command reports as
    // FileNotFound.
    SoundFileTest() : TempDir("quarn-sound", {"folder.wav"}) {
        make("good.wav", wave());
        make("empty.wav", "");
        make("text.wav", "not a sound at all");
        // The first 40 bytes of a good wave, so the header ends before the data it announces.
        make("cut.wav", wave().substr(0, 40));
    }

    static std::string wave() {
        // The explicit length of 44 is needed because the literal holds zero bytes, which would
        // otherwise end the string early.
        std::string w("RIFF\x2c\x01\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00"
                      "\x02\x00\x10\x00" "data" "\x08\x01\x00\x00",
                      44);
        // 264 zero bytes follow the header, for 308 bytes in all.
        return w + std::string(264, '\0');
    }
    SoundCode check(const std::string& name) {
        // dir() gives an absolute path, which data_path leaves as it is, so the check looks at the
        // file in the test folder.
        return check_sound_command("play " + (dir() / name).string()).code;
    }
};

TEST_F(SoundFileTest, TheFileDecides) {
    const struct {
        const char* name;
        SoundCode code;
    } cases[] = {
        {"good.wav", SoundCode::Ok},
        {"missing.wav", SoundCode::FileNotFound},
        {"nowhere/good.wav", SoundCode::FileNotFound},
        {"folder.wav", SoundCode::FileNotFound},
        {"empty.wav", SoundCode::NotAWaveFile},
        {"text.wav", SoundCode::NotAWaveFile},
        {"cut.wav", SoundCode::NotAWaveFile},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.name), c.code) << c.name;
    // A wrong command is refused before any file is looked at, even when the file is a good one.
    EXPECT_EQ(check_sound_command("stop " + (dir() / "good.wav").string()).code, SoundCode::UnknownCommand);
}

TEST_F(SoundFileTest, AFileThatChangedIsCheckedAgain) {
    // The checks are kept per file version: a cue played again reads only the status.
    EXPECT_EQ(check("good.wav"), SoundCode::Ok);
    EXPECT_EQ(check("good.wav"), SoundCode::Ok);
    std::string spoiled = wave();
    // The size stays the same, so only the other recorded fields, such as the change times or the
    // inode, can show the new version.
    spoiled.replace(0, 4, "RIFX");  // same size, no longer a wave file
    make("good.wav", spoiled);
    EXPECT_EQ(check("good.wav"), SoundCode::NotAWaveFile);
    make("good.wav", wave());
    // A good file again makes the check read it again and answer Ok.
    EXPECT_EQ(check("good.wav"), SoundCode::Ok);
    std::filesystem::remove(dir() / "good.wav");
    // stat fails before the recorded result is consulted, so a removed file is never answered from
    // that record.
    EXPECT_EQ(check("good.wav"), SoundCode::FileNotFound);
}

TEST_F(SoundFileTest, APathRelativeToTheCurrentFolderWithBackslashes) {
    std::filesystem::create_directories(dir() / "data");
    make("data/se30.wav", wave());
    const SoundPlay play = [this] {
        // stat resolves the relative path against the current folder, so the check runs inside the
        // lambda while `inside` exists.
        const testing::WorkingFolder inside(dir());
        return check_sound_command("play data\\se30.wav");
    }();
    EXPECT_EQ(play.code, SoundCode::Ok);
    // No data folders are in use here, so the path stays relative, only with "/" in place of "\".
    EXPECT_EQ(play.path, "data/se30.wav");
    // file_size comes from stat: 308 bytes for this wave.
    EXPECT_EQ(play.file_size, wave().size());
}

TEST_F(SoundFileTest, APipeIsRefusedWithoutWaitingForIt) {
    // A pipe with no writer would block an ordinary read-only open; the check must refuse it from
    // its status alone.
    ASSERT_EQ(::mkfifo((dir() / "pipe.wav").c_str(), 0600), 0);
    // Running the check on another thread lets a hang show as a timeout instead of stalling the
    // whole test.
    auto answer = std::async(std::launch::async, [this] { return check("pipe.wav"); });
    const bool blocked = answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    // Opening the write end releases a reader that is blocked in open, so the thread can finish
    // and `get` returns.
    if (blocked) ::close(::open((dir() / "pipe.wav").c_str(), O_WRONLY | O_NONBLOCK));  // let it go
    EXPECT_FALSE(blocked) << "the check waited for a pipe";
    EXPECT_EQ(answer.get(), SoundCode::NotAWaveFile);
}

TEST_F(SoundFileTest, AnUnreadableFileIsNotAWaveFile) {
    // Permission bits do not stop root, so the file would be read and the expectation would not
    // hold.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    make("locked.wav", wave());
    // stat still succeeds but the open fails, so the answer is NotAWaveFile rather than
    // FileNotFound.
    std::filesystem::permissions(dir() / "locked.wav", std::filesystem::perms::none);
    EXPECT_EQ(check("locked.wav"), SoundCode::NotAWaveFile);
}

}  // namespace
}  // namespace quarn::platform
