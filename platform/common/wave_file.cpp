// Reading the header of a RIFF WAVE file: its chunks, its format and where its samples are.
#include "platform/common/wave_file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quarn::platform {
namespace {

// The tags parse_format accepts once an extensible wrapper is unwrapped; every other tag is
// refused.
constexpr std::uint16_t kTagPcm = 1;
constexpr std::uint16_t kTagFloat = 3;
constexpr std::uint16_t kTagALaw = 6;
constexpr std::uint16_t kTagMuLaw = 7;
constexpr std::uint16_t kTagExtensible = 0xFFFE;
// The extensible format's sub-format is a GUID whose first two bytes are the plain tag and
// whose other fourteen are these.
constexpr std::array<std::uint8_t, 14> kSubFormatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// These bounds are checked only after the encoding is known, and a rate or channel count outside
// them refuses the file.
constexpr std::uint32_t kMinRate = 1000;
constexpr std::uint32_t kMaxRate = 384000;
constexpr std::uint16_t kMaxChannels = 8;
// Caps the loop in read_wave_format at 4096 chunk headers, whatever sizes those headers declare.
constexpr int kMaxChunks = 4096;  // a file of endless empty chunks is not a sound

// Both read little-endian, lowest byte first: bytes 0x44 0xAC read as 0xAC44, which is 44100.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The format of a "fmt " chunk's payload, without the data part.
std::optional<WaveFormat> parse_format(const std::uint8_t* p, std::uint32_t size) {
    // The fixed part is 16 bytes: tag at 0, channels at 2, rate at 4, block align at 12 and bits
    // at 14; the four bytes at 8 are neither read nor checked.
    if (size < 16) return std::nullopt;
    std::uint16_t tag = u16(p);
    WaveFormat f;
    f.channels = u16(p + 2);
    f.sample_rate = u32(p + 4);
    f.block_align = u16(p + 12);
    f.bits_per_sample = u16(p + 14);
    // The wrapped tag sits at offset 24 and the sub-format tail at 26, so 40 bytes are needed; the
    // switch below then judges the wrapped encoding, not the wrapper.
    if (tag == kTagExtensible) {
        if (size < 40 || std::memcmp(p + 26, kSubFormatTail.data(), kSubFormatTail.size()) != 0) return std::nullopt;
        tag = u16(p + 24);
    }
    const std::uint16_t bits = f.bits_per_sample;
    switch (tag) {
    case kTagPcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
        f.encoding = WaveEncoding::Pcm;
        break;
    case kTagFloat:
        if (bits != 32) return std::nullopt;
        f.encoding = WaveEncoding::Float;
        break;
    case kTagALaw:
    case kTagMuLaw:
        if (bits != 8) return std::nullopt;
        f.encoding = tag == kTagALaw ? WaveEncoding::ALaw : WaveEncoding::MuLaw;
        break;
    default:
        return std::nullopt;
    }
    if (f.channels < 1 || f.channels > kMaxChannels) return std::nullopt;
    if (f.sample_rate < kMinRate || f.sample_rate > kMaxRate) return std::nullopt;
    // Every accepted width is a whole number of bytes, so this is exact: 2 channels of 16 bits
    // need an align of 4, and a declared 2 is refused.
    if (f.block_align != f.channels * (bits / 8)) return std::nullopt;
    return f;
}

}  // namespace

std::optional<WaveFormat> read_wave_format(const WaveReader& read, std::uint64_t file_size) {
    std::array<std::uint8_t, 12> head{};
    if (file_size < head.size() || !read(0, head)) return std::nullopt;
    if (std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) return std::nullopt;

    std::optional<WaveFormat> format;
    std::uint64_t offset = head.size();
    // Each pass needs room for an 8-byte chunk header; a later "fmt " chunk replaces the format an
    // earlier one gave.
    for (int chunk = 0; chunk < kMaxChunks && offset + 8 <= file_size; ++chunk) {
        std::array<std::uint8_t, 8> header{};
        if (!read(offset, header)) return std::nullopt;
        const std::uint32_t size = u32(header.data() + 4);
        const std::uint64_t payload = offset + 8;
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 40> bytes{};
            // At most 40 bytes are read, but the declared size goes to parse_format, which refuses
            // a chunk that is too short before it looks at the zeroed remainder of the buffer.
            const std::uint32_t wanted = std::min<std::uint32_t>(size, bytes.size());
            if (payload + wanted > file_size || !read(payload, std::span(bytes.data(), wanted))) return std::nullopt;
            format = parse_format(bytes.data(), size);
            if (!format) return std::nullopt;
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (!format) return std::nullopt;  // samples of no known format
            // A declared size past the end is cut to what is there: 100000 declared with 301 bytes
            // present gives 301, trimmed to 300 at an align of 2. block_align is at least 1 here,
            // because parse_format required a channel and at least 8 bits.
            const std::uint64_t present = std::min<std::uint64_t>(size, file_size - payload);
            format->data_offset = payload;
            format->data_bytes = present - present % format->block_align;
            if (format->data_bytes == 0) return std::nullopt;
            return format;
        }
        // An odd payload carries one pad byte that its size does not count: a 3-byte chunk at
        // offset 12 puts the next header at 24.
        offset = payload + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<WaveFormat> read_wave_format(std::span<const std::uint8_t> bytes) {
    return read_wave_format(
        [bytes](std::uint64_t offset, std::span<std::uint8_t> out) {
            // The request is compared with the bytes left rather than by adding offset and size,
            // so a very large request cannot wrap around.
            if (offset > bytes.size() || out.size() > bytes.size() - offset) return false;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
            return true;
        },
        bytes.size());
}

}  // namespace quarn::platform
