// The text planes of a screen: UTF-8 characters and hexadecimal colours, row by row.
#include "platform/common/screen_text.h"

#include <algorithm>

#include "base/cp932.h"

namespace quarn::platform {
namespace {

// Rows are limited to the cells that actually exist, so a short `cells` vector is never read past
// its end.
int rows_of(const ScreenImage& screen) { return std::min<int>(screen.rows, static_cast<int>(screen.cells.size())); }
// A negative column count gives empty lines, and a count above kMaxColumns is cut down to it.
int columns_of(const ScreenImage& screen) { return std::clamp(screen.columns, 0, kMaxColumns); }

// A single-byte cell: printable ASCII, half-width katakana, and nothing else.
char32_t single_cell(std::uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) return b;
    // Half-width katakana map in order: 0xA1 becomes U+FF61 and 0xDF becomes U+FF9F.
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
    return cp932::kReplacement;
}

}  // namespace

std::string screen_text(const ScreenImage& screen) {
    std::string out;
    const int columns = columns_of(screen);
    for (int r = 0; r < rows_of(screen); ++r) {
        const CellRow& row = screen.cells[r];
        for (int c = 0; c < columns; ++c) {
            char32_t ch = cp932::kReplacement;
            // A lead with no trail after it, a lead in the last column, or a stray trail cell each
            // print the replacement character.
            if (row.marker[c] == kSingle) {
                ch = single_cell(row.chars[c]);
            } else if (row.marker[c] == kLead && c + 1 < columns && row.marker[c + 1] == kTrail) {
                ch = cp932::double_to_unicode(row.chars[c], row.chars[c + 1]);
                // A result of 0 is taken as a pair with no character and prints the replacement.
                if (ch == 0) ch = cp932::kReplacement;
                // A pair fills two cells but gives one character, so the trail cell is skipped.
                ++c;
            }
            cp932::append_utf8(out, ch);
        }
        out += '\n';
    }
    return out;
}

std::string screen_colours(const ScreenImage& screen) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const int columns = columns_of(screen);
    for (int r = 0; r < rows_of(screen); ++r) {
        // Only the low four bits are shown, so each cell is exactly one hexadecimal digit.
        for (int c = 0; c < columns; ++c) out += kHex[screen.cells[r].colour[c] & 0x0F];
        out += '\n';
    }
    return out;
}

}  // namespace quarn::platform
