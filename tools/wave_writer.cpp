// The bytes of a 16-bit mono PCM wave file.
#include "tools/wave_writer.h"

namespace quarn::tools {
namespace {

void put_u16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void put_u32(std::string& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

}  // namespace

std::string wave_file_bytes(const std::vector<std::int16_t>& samples, int rate_hz) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    put_u32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, static_cast<std::uint32_t>(rate_hz));
    put_u32(out, static_cast<std::uint32_t>(rate_hz) * 2);
    put_u16(out, 2);   // bytes a frame
    put_u16(out, 16);  // bits a sample
    out += "data";
    put_u32(out, data_bytes);
    for (std::int16_t v : samples) put_u16(out, static_cast<std::uint16_t>(v));
    return out;
}

}  // namespace quarn::tools
