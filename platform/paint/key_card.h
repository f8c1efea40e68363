// The key card: the keys and the rules in a few lines, painted by the platform over the frame.
#pragma once

#include <string>
#include <vector>

#include "platform/paint/cell_font.h"
#include "platform/screen.h"

namespace quarn {

enum class CardLanguage { English, Japanese };

// The language of the card by the locale variables as the C library reads them for
// messages: the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty decides, and
// one starting with "ja" means Japanese. A null pointer is a variable that is not set.
CardLanguage card_language(const char* lc_all, const char* lc_messages, const char* lang);
CardLanguage card_language_from_environment();

// The card's lines in UTF-8. Every line fits kKeyCardColumns cells of the grid (a
// full-width character takes two), and there are at most kKeyCardRows of them.
inline constexpr int kKeyCardColumns = 72;
inline constexpr int kKeyCardRows = 20;
const std::vector<std::string>& key_card_lines(CardLanguage language);

// How many grid cells a UTF-8 line takes (its length in CP932 bytes).
int key_card_cells(const std::string& utf8_line);

// Paints the card, centred, over `pixels` (screen.width_px() x screen.height_px(), the
// frame as shown): a framed box with the lines in the cell font. A frame too small for the
// card (a grid under 76 x 22 cells) gets only what fits.
void paint_key_card(const platform::ScreenImage& screen, const CellFont& font, CardLanguage language,
                    std::vector<platform::Rgb>& pixels);

}  // namespace quarn
