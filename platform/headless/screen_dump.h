// Screen dumps of the scripted mode: the text and colour planes as text files, the frame as PNG.
#pragma once

#include <ostream>
#include <string>

#include <optional>

#include "platform/paint/cell_font.h"
#include "platform/paint/key_card.h"
#include "platform/common/screen_text.h"
#include "platform/screen.h"

namespace quarn::platform::headless {

// NAME.txt and NAME.col hold these (platform/common/screen_text.h).
using platform::screen_colours;
using platform::screen_text;

// Writes DIR/NAME.txt, DIR/NAME.col and DIR/NAME.png. A file that cannot be written is
// reported on `errors`, naming it, and the others are still written. True when all were.
// With `card`, the key card is up: the .png shows it over the frame, the text planes never do.
bool write_screen_dump(const std::string& dir, const std::string& name, const ScreenImage& screen,
                       const CellFont& font, std::ostream& errors,
                       std::optional<CardLanguage> card = std::nullopt);

}  // namespace quarn::platform::headless
