// A pixel or palette colour: 0x00RRGGBB.
#pragma once

#include <cstdint>

namespace quarn {

using Rgb = std::uint32_t;

}  // namespace quarn
