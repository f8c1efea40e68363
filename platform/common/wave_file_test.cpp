// Tests of the wave header reader: the files we play and the ones we refuse.
#include "platform/common/wave_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn::platform {
namespace {

// Little-endian, low byte first, the order the reader's u16 and u32 expect.
void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8 & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
// A declared size other than UINT32_MAX lets a case claim more or fewer bytes than it carries; the
// pad byte for an odd payload is never counted, as in the reader.
std::string chunk(const std::string& id, const std::string& payload, std::uint32_t declared = UINT32_MAX) {
    std::string s = id;
    put32(s, declared == UINT32_MAX ? static_cast<std::uint32_t>(payload.size()) : declared);
    s += payload;
    if (payload.size() % 2) s += '\0';
    return s;
}
// An align of 0 means the matching one, channels times bits over 8; a case passes its own to build
// a frame that does not fit. The result is 24 bytes: an 8-byte header and a 16-byte payload.
std::string fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits, unsigned align = 0) {
    if (align == 0) align = channels * bits / 8;
    std::string p;
    put16(p, tag);
    put16(p, channels);
    put32(p, rate);
    put32(p, rate * align);
    put16(p, align);
    put16(p, bits);
    return chunk("fmt ", p);
}
// The extensible wrapper around `tag`, with the standard GUID tail unless `tail` is given.
std::string fmt_extensible(unsigned tag, unsigned bits, const std::string& tail = "") {
    // The plain payload without its 8-byte header is 16 bytes; the additions make 40, with the
    // wrapped tag at 24 and the tail at 26, where the reader looks.
    std::string p = fmt(0xFFFE, 2, 44100, bits).substr(8);
    put16(p, 22);        // extra bytes
    put16(p, bits);      // valid bits
    put32(p, 3);         // channel mask
    put16(p, tag);
    p += tail.empty() ? std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14) : tail;
    return chunk("fmt ", p);
}
// The size field counts the form's four bytes plus the chunks.
std::string riff(const std::string& chunks, const char* form = "WAVE") {
    std::string s = "RIFF";
    put32(s, static_cast<std::uint32_t>(chunks.size() + 4));
    return s + form + chunks;
}
const std::string kSamples(400, '\x10');

std::optional<WaveFormat> read(const std::string& bytes) {
    return read_wave_format(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

TEST(WaveFileTest, FilesWePlay) {
    // Offsets: 12 bytes of RIFF header, 24 of format chunk and 8 of data header give 44; the
    // 48-byte extensible chunk gives 68; a LIST of 3 bytes plus its pad adds 12, for 56. The
    // 24-bit case keeps 399 of 400 bytes, which is 133 whole frames of 3.
    const struct {
        const char* what;
        std::string bytes;
        WaveEncoding encoding;
        unsigned channels, bits;
        std::uint64_t data_offset, data_bytes;
    } cases[] = {
        {"16-bit mono", riff(fmt(1, 1, 22050, 16) + chunk("data", kSamples)), WaveEncoding::Pcm, 1, 16, 44, 400},
        {"8-bit stereo", riff(fmt(1, 2, 11025, 8) + chunk("data", kSamples)), WaveEncoding::Pcm, 2, 8, 44, 400},
        {"24-bit mono", riff(fmt(1, 1, 48000, 24) + chunk("data", kSamples)), WaveEncoding::Pcm, 1, 24, 44, 399},
        {"float", riff(fmt(3, 1, 44100, 32) + chunk("data", kSamples)), WaveEncoding::Float, 1, 32, 44, 400},
        {"mu-law", riff(fmt(7, 1, 8000, 8) + chunk("data", kSamples)), WaveEncoding::MuLaw, 1, 8, 44, 400},
        {"extensible PCM", riff(fmt_extensible(1, 16) + chunk("data", kSamples)), WaveEncoding::Pcm, 2, 16, 68, 400},
        {"odd chunk before the format, padded",
         riff(chunk("LIST", "abc") + fmt(1, 1, 22050, 16) + chunk("data", kSamples)), WaveEncoding::Pcm, 1, 16, 56,
         400},
        {"data cut short: what is there",
         riff(fmt(1, 1, 22050, 16) + chunk("data", kSamples, 100000).substr(0, 8 + 301)), WaveEncoding::Pcm, 1, 16, 44,
         300},
    };
    for (const auto& c : cases) {
        const std::optional<WaveFormat> f = read(c.bytes);
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->encoding, c.encoding) << c.what;
        EXPECT_EQ(f->channels, c.channels) << c.what;
        EXPECT_EQ(f->bits_per_sample, c.bits) << c.what;
        EXPECT_EQ(f->data_offset, c.data_offset) << c.what;
        EXPECT_EQ(f->data_bytes, c.data_bytes) << c.what;
    }
}

TEST(WaveFileTest, FilesWeRefuse) {
    const std::string data = chunk("data", kSamples);
    // Less than one frame: 3 bytes at an align of 4 leave 0. The format chunk cut to 20 bytes ends
    // 4 bytes short of its declared 16. Tags 2 and 0x55 are outside the accepted set, and rate 0
    // is below the minimum.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "play data\\se30.wav, not a sound"},
        {"only the RIFF header", riff("")},
        {"another RIFF form", riff(fmt(1, 1, 22050, 16) + data, "AVI ")},
        {"no format", riff(data)},
        {"data before the format", riff(data + fmt(1, 1, 22050, 16))},
        {"no data", riff(fmt(1, 1, 22050, 16))},
        {"empty data", riff(fmt(1, 1, 22050, 16) + chunk("data", ""))},
        {"less than one frame", riff(fmt(1, 2, 22050, 16) + chunk("data", "abc"))},
        {"ADPCM", riff(fmt(2, 1, 22050, 4, 256) + data)},
        {"MP3 inside", riff(fmt(0x55, 1, 22050, 0, 1) + data)},
        {"12-bit PCM", riff(fmt(1, 1, 22050, 12, 2) + data)},
        {"64-bit float", riff(fmt(3, 1, 22050, 64) + data)},
        {"no channels", riff(fmt(1, 0, 22050, 16, 2) + data)},
        {"nine channels", riff(fmt(1, 9, 22050, 16) + data)},
        {"rate 0", riff(fmt(1, 1, 0, 16) + data)},
        {"frame size that does not fit", riff(fmt(1, 2, 22050, 16, 2) + data)},
        {"format chunk too short", riff(chunk("fmt ", std::string("\x01\x00\x01\x00", 4)) + data)},
        {"format chunk past the end", riff(fmt(1, 1, 22050, 16).substr(0, 20))},
        {"extensible of an unknown kind", riff(fmt_extensible(1, 16, std::string(14, 'x')) + data)},
    };
    // An empty optional converts to false, so each case must be refused.
    for (const auto& c : cases) EXPECT_FALSE(read(c.bytes)) << c.what;
}

}  // namespace
}  // namespace quarn::platform
