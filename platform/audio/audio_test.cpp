// Tests of the real backends' sound on SDL's dummy and disk audio drivers, and on none.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarn::platform {
namespace {

// A 16-bit mono wave file of a sine lasting `seconds`.
std::string sine_wave(double hz, double seconds) {
    // The header is written as a 16-bit mono PCM wave. Two seconds at 22050 Hz is 44100 samples,
    // or 88200 data bytes.
    const int rate = 22050;
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    // Writes `v` least significant byte first, as wave headers store their numbers.
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    std::string w = "RIFF";
    // The RIFF size counts everything after this field: the 36 bytes of header still to come plus
    // the data bytes.
    put(w, 36 + count * 2, 4);
    w += "WAVEfmt ";
    put(w, 16, 4);
    put(w, 1, 2);
    put(w, 1, 2);
    put(w, rate, 4);
    // The byte rate is rate * 2, and the block align below is 2, because each frame is one channel
    // of two bytes.
    put(w, rate * 2, 4);
    put(w, 2, 2);
    put(w, 16, 2);
    w += "data";
    put(w, count * 2, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // The amplitude is 12000. Casting to int16 and then to uint16 keeps the two's-complement
        // bits of negative samples for `put`.
        put(w, static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hz * i / rate))), 2);
    }
    return w;
}

class SdlAudioTest : public ::testing::Test {
protected:
    // Any folder left from an earlier run is removed before it is made again. The dummy driver
    // lets a device open on a machine without sound hardware.
    void SetUp() override {
        // Each test has its own folder: CTest runs them side by side.
        dir_ = std::filesystem::path(::testing::TempDir()) /
               (std::string("quarn_sdl_audio_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "a.wav", std::ios::binary) << sine_wave(440, 2);
        std::ofstream(dir_ / "b.wav", std::ios::binary) << sine_wave(660, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Unsets the driver so that the setting does not carry into other tests of the same process.
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        std::filesystem::remove_all(dir_);
    }
    std::string play(const std::string& name) const { return "play " + (dir_ / name).string(); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

// Both ways of opening the device: the window opens it beside its start-up, and whatever
// needs the device first waits for it.
constexpr Audio::Opening kOpenings[] = {Audio::Opening::Now, Audio::Opening::Beside};

TEST_F(SdlAudioTest, TwoPlaysReturnAtOnceAndSoundTogether) {
    for (const Audio::Opening opening : kOpenings) {
        Audio audio(opening);
        ASSERT_TRUE(audio.is_open());  // waits for a device opened beside
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(audio.command(play("a.wav")).code, SoundCode::Ok);
        EXPECT_EQ(audio.command(play("b.wav")).code, SoundCode::Ok);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(500)) << "the sounds last 2 s; a play must not wait for them";
        // `playing` lists files by channel. free_channel gives the lowest idle channel, so a.wav
        // lands on channel 0 and b.wav on channel 1.
        EXPECT_EQ(audio.playing(), (std::vector<std::string>{path("a.wav"), path("b.wav")}));
    }
}

// Seventeen plays go onto 16 channels. a.wav started first, so the last b.wav takes its channel,
// and sixteen b.wav remain.
TEST_F(SdlAudioTest, WhenEveryChannelIsBusyTheOldestSoundStops) {
    Audio audio;
    ASSERT_TRUE(audio.is_open());
    ASSERT_EQ(audio.command(play("a.wav")).code, SoundCode::Ok);
    for (int i = 0; i < Audio::kChannels; ++i) ASSERT_EQ(audio.command(play("b.wav")).code, SoundCode::Ok);
    EXPECT_EQ(audio.playing(), std::vector<std::string>(Audio::kChannels, path("b.wav")));
}

TEST_F(SdlAudioTest, AnswersAgreeWithTheCommandCheck) {
    Audio audio;
    ASSERT_TRUE(audio.is_open());
    std::ofstream(dir_ / "text.wav") << "not a sound";
    const struct {
        std::string command;
        SoundCode code;
    } cases[] = {
        {play("missing.wav"), SoundCode::FileNotFound},
        {play("text.wav"), SoundCode::NotAWaveFile},
        {"stop", SoundCode::UnknownCommand},
        {"play", SoundCode::MissingPath},
        {play("a.wav") + " wait", SoundCode::BadArguments},
    };
    // Each command fails in the command check before any file is loaded, so nothing is left
    // playing.
    for (const auto& c : cases) EXPECT_EQ(audio.command(c.command).code, c.code) << c.command;
    EXPECT_TRUE(audio.playing().empty());
}

TEST_F(SdlAudioTest, TheSoundReachesTheDevice) {
    const std::string out = path("out.raw");
    // The disk driver writes the mixed output to the file named by SDL_DISKAUDIOFILE.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        Audio audio;
        ASSERT_TRUE(audio.is_open());
        ASSERT_EQ(audio.command(play("a.wav")).code, SoundCode::Ok);
        // The block ends here, so the Audio destructor closes the device before the file is read.
        SDL_Delay(300);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    int peak = 0;
    // The output is read as signed 16-bit little-endian samples. The source amplitude is 12000, so
    // a peak above 6000 shows that the sine arrived.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(raw[i]) | static_cast<unsigned char>(raw[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(raw.size(), 10'000u);
    EXPECT_GT(peak, 6000) << "the written sound is silent";
}

TEST_F(SdlAudioTest, WithoutADeviceTheProgramRunsSilentlyWithOneNote) {
    // An unknown driver name makes every open fail.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    for (const Audio::Opening opening : kOpenings) {
        ::testing::internal::CaptureStderr();
        {
            Audio audio(opening);
            EXPECT_EQ(audio.command(play("a.wav")).code, SoundCode::NoAudioDevice);
            EXPECT_FALSE(audio.is_open());
            EXPECT_EQ(audio.command(play("b.wav")).code, SoundCode::NoAudioDevice);
            // The command check runs before the device is consulted, so a missing file still
            // answers FileNotFound.
            EXPECT_EQ(audio.command(play("missing.wav")).code, SoundCode::FileNotFound);
            EXPECT_TRUE(audio.playing().empty());
        }
        const std::string note = ::testing::internal::GetCapturedStderr();
        // Exactly one line on stderr is expected: settle's note, with the sound library's own
        // messages silenced.
        EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << note;
    }
}

}  // namespace
}  // namespace quarn::platform
