// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG file.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace quarn {

// Returns false (and leaves no partial file behind) when the file cannot be written.
bool write_png(const std::string& path, const std::vector<platform::Rgb>& pixels, int width, int height);

}  // namespace quarn
