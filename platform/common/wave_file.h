// Wave files: reading the header of a RIFF WAVE file and deciding whether we can play it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace quarn::platform {

// The sample formats we play: 8/16/24/32-bit PCM, 32-bit float, A-law and mu-law, each
// plain or in the extensible wrapper.
enum class WaveEncoding { Pcm, Float, ALaw, MuLaw };

struct WaveFormat {
    WaveEncoding encoding = WaveEncoding::Pcm;
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    std::uint16_t bits_per_sample = 0;
    std::uint16_t block_align = 0;  // bytes of one frame (a sample of every channel)
    std::uint64_t data_offset = 0;  // where the samples start in the file
    std::uint64_t data_bytes = 0;   // sample bytes present in the file (a short file is cut)
};

// Reads `out.size()` bytes at `offset`; false when the file has fewer or cannot be read.
using WaveReader = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The format of a file of `file_size` bytes, or nothing when it is not a wave file of a
// kind we play: "RIFF" and "WAVE", then chunks, a "fmt " chunk of a format above before
// the "data" chunk, and at least one whole frame of samples.
std::optional<WaveFormat> read_wave_format(const WaveReader& read, std::uint64_t file_size);

// The same over bytes in memory.
std::optional<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes);

}  // namespace quarn::platform
