// The text planes of a screen as the dumps hold them: its characters as UTF-8, its colours in hex.
#pragma once

#include <string>

#include "platform/screen.h"

namespace quarn::platform {

// One UTF-8 line a row, every cell of the row covered, each line ending in "\n".
std::string screen_text(const ScreenImage& screen);

// One line a row of lower-case hexadecimal digits, the colour number of each cell.
std::string screen_colours(const ScreenImage& screen);

}  // namespace quarn::platform
