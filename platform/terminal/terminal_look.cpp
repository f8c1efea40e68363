// The per-cell look on a terminal: nearest colours, the dominant graphics colour, glyphs.
#include "platform/terminal/terminal_look.h"

#include <utility>

#include "base/cp932.h"
#include "base/palette.h"

namespace quarn::platform::terminal {

// The colours that the 16 terminal indices are matched against; nearest_colour returns an index
// into this table.
const Rgb kTerminalColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

int channel(Rgb rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Squared distance over the three 8-bit channels; only comparisons use it, so no root is taken.
// For 0x102030 against 0x000000 it is 16² + 32² + 48² = 3584.
int distance(Rgb a, Rgb b) {
    int d = 0;
    for (int shift : {16, 8, 0}) {
        const int c = channel(a, shift) - channel(b, shift);
        d += c * c;
    }
    return d;
}

char32_t printable_or_blank(char32_t c) {
    // Control bytes are stored as characters, but a terminal would act on them.
    if (c == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) return U' ';
    return c;
}

}  // namespace

int nearest_colour(Rgb rgb) {
    int best = 0;
    // The comparison is strict, so on equal distances the lower index stays. For 0x808080, index 8
    // scores 0 and index 7 scores 3 × 64² = 12288.
    for (int i = 1; i < 16; ++i) {
        if (distance(rgb, kTerminalColours[i]) < distance(rgb, kTerminalColours[best])) best = i;
    }
    return best;
}

namespace {

// The colour of most pixels of the cell in the graphics bitmap, counting only the pixels
// `counts` accepts; on a tie, the one met first reading the cell row by row.
template <typename Counts>
Rgb most_common(const ScreenImage& screen, int column, int row, Counts counts) {
    const int width = screen.width_px();
    // A bitmap smaller than the screen's pixel count cannot be read by cell, so the masked
    // background palette colour is used instead.
    if (screen.bitmap.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(screen.height_px())) {
        return palette::kBackground[screen.background & 15];
    }
    // A cell holds few colours: a short list beats a map.
    std::vector<std::pair<Rgb, int>> seen;
    std::size_t best = 0;
    const int x0 = column * screen.cell_width;
    const int y0 = row * screen.cell_height;
    for (int y = y0; y < y0 + screen.cell_height; ++y) {
        const std::size_t line = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = x0; x < x0 + screen.cell_width; ++x) {
            // Pixels that `counts` refuses are skipped. If none pass, `seen` stays empty and the
            // background colour is returned.
            if (!counts(line + static_cast<std::size_t>(x))) continue;
            const Rgb colour = screen.bitmap[line + static_cast<std::size_t>(x)];
            std::size_t k = 0;
            while (k < seen.size() && seen[k].first != colour) ++k;
            if (k == seen.size()) seen.emplace_back(colour, 0);
            if (++seen[k].second > seen[best].second) best = k;
        }
    }
    return seen.empty() ? palette::kBackground[screen.background & 15] : seen[best].first;
}

// The number of a cell's pixels that drawings cover, or 0 when the cell lies beyond the `covered`
// array.
int covered_pixels(const ScreenImage& screen, int column, int row) {
    const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(screen.columns) + static_cast<std::size_t>(column);
    return at < screen.covered.size() ? screen.covered[at] : 0;
}

}  // namespace

Rgb dominant_colour(const ScreenImage& screen, int column, int row) {
    return most_common(screen, column, row, [](std::size_t) { return true; });
}

Rgb dominant_drawn_colour(const ScreenImage& screen, int column, int row) {
    // drawn_over is used only when it matches the bitmap pixel for pixel. Otherwise every pixel
    // counts, just as in dominant_colour.
    const bool known = screen.drawn_over.size() == screen.bitmap.size();
    return most_common(screen, column, row, [&](std::size_t at) { return !known || screen.drawn_over[at] != 0; });
}

std::vector<CellLook> look_of(const ScreenImage& screen) {
    // Rows beyond screen.cells keep default-constructed looks.
    std::vector<CellLook> out(static_cast<std::size_t>(screen.columns) * static_cast<std::size_t>(screen.rows));
    for (int row = 0; row < screen.rows && row < static_cast<int>(screen.cells.size()); ++row) {
        const CellRow& cells = screen.cells[static_cast<std::size_t>(row)];
        for (int column = 0; column < screen.columns; ++column) {
            const auto c = static_cast<std::size_t>(column);
            CellLook& look = out[static_cast<std::size_t>(row * screen.columns + column)];
            const palette::CellColours colours = palette::resolve(cells.colour[c], cells.function[c], screen.background);
            look.text = static_cast<std::uint8_t>(nearest_colour(colours.text));
            // An opaque cell keeps its own backing. Otherwise the graphics showing through are
            // reduced to the cell's most common bitmap colour.
            look.back = static_cast<std::uint8_t>(
                nearest_colour(colours.opaque ? colours.back : dominant_colour(screen, column, row)));

            // A lead counts only with a trail after it in the row, and a trail only with a lead
            // before it. A stray lead or trail marker falls to the '?' branch.
            const bool lead = cells.marker[c] == kLead && column + 1 < screen.columns && cells.marker[c + 1] == kTrail;
            const bool trail = cells.marker[c] == kTrail && column > 0 && cells.marker[c - 1] == kLead;
            const int span = lead ? 2 : 1;
            int covered = covered_pixels(screen, column, row);
            if (lead) covered += covered_pixels(screen, column + 1, row);
            // Covering must exceed half of the whole span. For a full-width character with
            // 128-pixel cells, the two cells together need more than 128 covered pixels. A trail
            // never reaches here, because its lead already filled both cells and skipped past it.
            if (!trail && 2 * covered > span * screen.cell_pixels()) {
                // A drawing lies over most of it: the box shows, not the text.
                const auto back = static_cast<std::uint8_t>(nearest_colour(dominant_drawn_colour(screen, column, row)));
                const std::uint8_t text = look.text;
                for (int k = 0; k < span; ++k) {
                    CellLook& cell = out[static_cast<std::size_t>(row * screen.columns + column + k)];
                    cell = CellLook{};
                    cell.back = back;
                    cell.text = text;
                }
                column += span - 1;
                continue;
            }
            if (lead) {
                const char32_t u = cp932::double_to_unicode(cells.chars[c], cells.chars[c + 1]);
                look.glyph = u ? printable_or_blank(u) : U'?';
                look.width = 2;
            } else if (trail) {
                // The right half copies its lead's colours so both halves draw alike, and glyph 0
                // marks it as a right half.
                const CellLook& left = out[static_cast<std::size_t>(row * screen.columns + column - 1)];
                look.glyph = 0;
                look.text = left.text;
                look.back = left.back;
            } else if (cells.marker[c] != kSingle) {
                look.glyph = U'?';
            } else {
                const char32_t u = cp932::single_to_unicode(cells.chars[c]);
                look.glyph = u ? printable_or_blank(u) : U'?';
            }
        }
    }
    return out;
}

}  // namespace quarn::platform::terminal
