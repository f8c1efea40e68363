// Tests of the sound-effect files in data/: each is there and plays well (format, length,
// loudness, quiet ends), and they are exactly what the generator makes.
#include "tools/sound_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "tools/sound_measures.h"
#include "tools/sound_synthesis.h"
#include "tools/wave_writer.h"

namespace quarn::tools {
namespace {

// Every cue, in the order of their numbers.
const Cue kCues[] = {Cue::MiddleClear, Cue::Reverse, Cue::BigClear, Cue::ZeroHardens, Cue::Beep, Cue::UrgentBeep,
                     Cue::StageCleared, Cue::NameEntry, Cue::CellFalls, Cue::RowDrop, Cue::Landing, Cue::Whoosh,
                     Cue::Ending, Cue::SideStep, Cue::BlockHit, Cue::WipePoints, Cue::WipeBegins, Cue::GameOver,
                     Cue::NewG, Cue::Bounce, Cue::SmallClear, Cue::Choice};

// Builds the path from the QUARN_SOURCE_DIR macro, so the tests read the files committed under
// data/ in the source tree, whatever the working directory.
std::string data_path(Cue cue) { return std::string(QUARN_SOURCE_DIR) + "/data/" + sound_file_name(cue); }

// Reads the whole file in binary mode, so no line-ending translation can make the byte comparison
// with the generator fail. Returns nullopt only when the file cannot be opened.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Holds the fmt chunk's fields as read, each zero until one is seen, and the data chunk's samples.
struct Wave {
    unsigned format = 0, channels = 0, bits = 0, block_align = 0;
    std::uint32_t rate = 0, byte_rate = 0;
    std::vector<std::int16_t> samples;
};

// Reads two bytes at `at` as little-endian, with the caller keeping `at + 1` inside `b`. The
// unsigned char cast stops a byte like 0xFF from sign-extending. u32 joins two of these, so bytes
// 01 02 03 04 give 0x04030201.
unsigned u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
std::uint32_t u32(const std::string& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// A wave file read chunk by chunk; the reason in `why` when it is not one.
std::optional<Wave> parse_wave(const std::string& b, std::string& why) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        why = "no RIFF WAVE header";
        return std::nullopt;
    }
    // The RIFF size counts everything after its own 8 bytes ("RIFF" and the size), so a 1000-byte
    // file must hold 992.
    if (u32(b, 4) != b.size() - 8) {
        why = "the RIFF size is not the file's";
        return std::nullopt;
    }
    Wave w;
    bool have_format = false;
    // Each chunk is a 4-byte id, a 32-bit size and then the body. The bound keeps the 8-byte
    // header readable, and a final fragment shorter than 8 bytes is ignored.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::uint32_t size = u32(b, at + 4);
        if (at + 8 + size > b.size()) {
            why = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        // A fmt chunk shorter than 16 bytes is skipped like any unknown chunk, so the data chunk
        // after it then fails with "data before fmt".
        if (id == "fmt " && size >= 16) {
            w.format = u16(b, at + 8);
            w.channels = u16(b, at + 10);
            w.rate = u32(b, at + 12);
            w.byte_rate = u32(b, at + 16);
            w.block_align = u16(b, at + 20);
            w.bits = u16(b, at + 22);
            have_format = true;
        } else if (id == "data") {
            if (!have_format) {
                why = "data before fmt";
                return std::nullopt;
            }
            // Reads samples as little-endian pairs and drops an odd last byte. The cast makes
            // values above 32767 negative, so 0xFFFF becomes -1.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<std::int16_t>(u16(b, at + 8 + i)));
            // Returns at the first data chunk; chunks after it are not looked at.
            return w;
        }
        // Chunk bodies are padded to an even length, so a 5-byte chunk moves `at` by 8 + 5 + 1 =
        // 14.
        at += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return std::nullopt;
}

TEST(SoundFilesTest, EveryCueIsAShortPcmWaveAtOneLoudnessWithQuietEnds) {
    for (Cue cue : kCues) {
        SCOPED_TRACE(sound_file_name(cue));
        const std::optional<std::string> bytes = read_file(data_path(cue));
        ASSERT_TRUE(bytes) << "missing";
        std::string why;
        const std::optional<Wave> w = parse_wave(*bytes, why);
        ASSERT_TRUE(w) << why;
        EXPECT_EQ(w->format, 1u) << "PCM";
        EXPECT_EQ(w->channels, 1u);
        EXPECT_EQ(w->bits, 16u);
        EXPECT_TRUE(w->rate == 22050 || w->rate == 44100) << w->rate;
        EXPECT_EQ(w->block_align, 2u);
        // Mono 16-bit audio takes 2 bytes per frame, so 22050 Hz must give 44100 bytes per second.
        EXPECT_EQ(w->byte_rate, w->rate * 2);
        ASSERT_FALSE(w->samples.empty());

        // For example, 2205 samples at 22050 Hz last 0.1 s.
        const double seconds = static_cast<double>(w->samples.size()) / w->rate;
        EXPECT_GE(seconds, 0.02);
        EXPECT_LE(seconds, 3.0);
        // An end that jumps from or to silence clicks.
        EXPECT_LE(std::abs(w->samples.front()), 64);
        EXPECT_LE(std::abs(w->samples.back()), 64);

        // One loudness: the peak or the loudest stretch's RMS reaches its level (within
        // 2 dB), and neither goes beyond it.
        const double peak_db = decibels(peak(w->samples)) - decibels(kSoundPeak);
        const double rms_db = decibels(loudest_rms(w->samples, w->rate, kLoudnessWindow_s)) - decibels(kSoundLoudness);
        EXPECT_GE(std::max(peak_db, rms_db), -2.0) << "peak " << peak_db << " dB, rms " << rms_db << " dB";
        EXPECT_LE(peak_db, 0.1);
        EXPECT_LE(rms_db, 0.1);
    }
}

TEST(SoundFilesTest, ClearingChimesGrowBrighterWithTheGroup) {
    std::vector<double> brightness;
    for (Cue cue : {Cue::SmallClear, Cue::MiddleClear, Cue::BigClear}) {
        std::string why;
        // With value_or(""), a missing file fails in parse_wave as "no RIFF WAVE header" instead
        // of throwing.
        const std::optional<Wave> w = parse_wave(read_file(data_path(cue)).value_or(""), why);
        ASSERT_TRUE(w) << sound_file_name(cue) << ": " << why;
        brightness.push_back(centroid_hz(w->samples, w->rate));
    }
    EXPECT_LT(brightness[0], brightness[1]);
    EXPECT_LT(brightness[1], brightness[2]);
}

TEST(SoundFilesTest, TheFilesAreWhatTheGeneratorMakes) {
    const std::vector<SoundEffect> effects = make_sound_effects();
    // Each file must equal, byte for byte, what wave_file_bytes makes from the generated samples
    // at kSoundRate_hz, so a changed generator or a stale file fails.
    ASSERT_EQ(effects.size(), std::size(kCues));
    for (const SoundEffect& effect : effects) {
        const std::optional<std::string> file = read_file(data_path(effect.cue));
        EXPECT_TRUE(file && *file == wave_file_bytes(effect.samples, kSoundRate_hz))
            << sound_file_name(effect.cue) << " differs: run build/tools/make_sounds from the repository root";
    }
}

}  // namespace
}  // namespace quarn::tools
