// The bytes of a wave file: 16-bit mono PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::tools {

// A 16-bit mono PCM wave file holding `samples`.
std::string wave_file_bytes(const std::vector<std::int16_t>& samples, int rate_hz);

}  // namespace quarn::tools
