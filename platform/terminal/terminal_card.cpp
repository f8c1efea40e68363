// The key card as terminal cells: a frame of box-drawing lines, the text in white on blue.
#include "platform/terminal/terminal_card.h"

#include <algorithm>

#include "base/cp932.h"
#include "platform/paint/key_card.h"

namespace quarn::platform::terminal {
namespace {

// Terminal colour indices in the same 0 to 15 range as CellLook's text and back fields.
constexpr std::uint8_t kBack = 4;    // blue
constexpr std::uint8_t kText = 15;   // white
constexpr std::uint8_t kFrame = 11;  // bright yellow

}  // namespace

// Only whole rows of `looks` count. With 80 columns the box spans columns 2 to 77: width =
// kKeyCardColumns + 4 = 76, left = (80 − 76) / 2 = 2, and right = 78. The box is one frame row
// taller than the lines at the top and at the bottom.
std::vector<CellLook> with_key_card(std::vector<CellLook> looks, int columns, const std::vector<std::string>& lines) {
    if (columns <= 0) return looks;
    const int rows = static_cast<int>(looks.size()) / columns;
    const int width = kKeyCardColumns + 4;
    const int height = static_cast<int>(lines.size()) + 2;
    const int left = std::max(0, (columns - width) / 2);
    const int top = std::max(0, (rows - height) / 2);
    // On a grid smaller than the box, the box is cut at the right and the bottom. `set` then drops
    // any cell outside it, including a full-width glyph whose right half would cross `right`.
    const int right = std::min(columns, left + width);  // one past the box
    const int bottom = std::min(rows, top + height);
    auto at = [&](int row, int column) -> CellLook& {
        return looks[static_cast<std::size_t>(row * columns + column)];
    };
    auto set = [&](int row, int column, char32_t glyph, int cells, std::uint8_t text) {
        if (row < top || row >= bottom || column < left || column + cells > right) return;
        at(row, column) = CellLook{glyph, cells, text, kBack};
        if (cells == 2) at(row, column + 1) = CellLook{U'\0', 1, text, kBack};
    };

    for (int row = top; row < bottom; ++row) {
        // Full-width characters of the grid that the edges cut in two keep their outer half as a blank.
        if (left > 0 && at(row, left).glyph == U'\0') at(row, left - 1) = CellLook{U' ', 1, at(row, left - 1).text, at(row, left - 1).back};
        if (right < columns && at(row, right).glyph == U'\0') at(row, right) = CellLook{U' ', 1, at(row, right).text, at(row, right).back};
        // Every cell of the row is blanked first, so nothing of the grid shows through. This
        // includes a right half lying at `left` whose lead was blanked above.
        for (int column = left; column < right; ++column) set(row, column, U' ', 1, kText);
        const bool edge_row = row == top || row == bottom - 1;
        set(row, left, edge_row ? (row == top ? U'┌' : U'└') : U'│', 1, kFrame);
        set(row, right - 1, edge_row ? (row == top ? U'┐' : U'┘') : U'│', 1, kFrame);
        // Only the top and bottom rows draw lines between the corners; the other rows keep only
        // the side bars.
        if (edge_row)
            for (int column = left + 1; column < right - 1; ++column) set(row, column, U'─', 1, kFrame);
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string text = cp932::from_utf8(lines[i]);
        const bool centred = i == 0 || i + 1 == lines.size();
        // The offset counts CP932 bytes, which equals cells because each two-byte character fills
        // two cells. The first and last lines are centred in the frame colour; the others start
        // two cells in, after the frame and one blank.
        int column = left + (centred ? (width - static_cast<int>(text.size())) / 2 : 2);
        const int row = top + 1 + static_cast<int>(i);
        const std::uint8_t colour = centred ? kFrame : kText;
        for (std::size_t b = 0; b < text.size(); ++b) {
            const auto byte = static_cast<std::uint8_t>(text[b]);
            // A lead byte with a byte after it becomes one full-width glyph over two cells. A lead
            // byte at the very end is decoded as a single byte.
            if (cp932::is_lead(byte) && b + 1 < text.size()) {
                set(row, column, cp932::double_to_unicode(byte, static_cast<std::uint8_t>(text[b + 1])), 2, colour);
                column += 2;
                ++b;
            } else {
                set(row, column, cp932::single_to_unicode(byte), 1, colour);
                column += 1;
            }
        }
    }
    return looks;
}

}  // namespace quarn::platform::terminal
