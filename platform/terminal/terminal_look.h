// What each grid cell looks like on a 16-colour terminal: its character and two colours.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace quarn::platform::terminal {

// The terminal's 16 colours in the usual numbering (0 black, 1 red, 2 green, 3 yellow,
// 4 blue, 5 magenta, 6 cyan, 7 light grey, 8-15 their bright forms), as the VGA-style
// values most terminals use for them; both palettes of the text window are made of
// exactly these colours.
extern const Rgb kTerminalColours[16];

// The terminal colour nearest to `rgb` (by distance in RGB; the lower number on a tie).
int nearest_colour(Rgb rgb);

// The colour that covers most pixels of the cell at `column`, `row` in the graphics
// bitmap; on a tie, the one met first reading the cell's pixels row by row. The window's
// background colour when the bitmap is missing.
Rgb dominant_colour(const ScreenImage& screen, int column, int row);

struct CellLook {
    char32_t glyph = U' ';  // 0: the right half of the full-width character to its left
    int width = 1;          // 2 for a full-width character
    std::uint8_t text = 7;  // terminal colours
    std::uint8_t back = 0;
};

// The colour that covers most of the pixels a drawing painted over the text of the cell.
Rgb dominant_drawn_colour(const ScreenImage& screen, int column, int row);

// Every cell of the grid, row by row. A cell written with a transparent background takes
// the dominant graphics colour under it, so boxes and shading show behind the text; an
// opaque cell keeps its resolved background. A double-byte character takes its left
// cell's colours; a lead or trail byte without its partner shows as "?". A cell more than
// half of whose pixels a drawing painted over after its text (a double-byte character:
// more than half of its two cells) shows the drawing's colour and no character, as the
// window shows the box over it.
std::vector<CellLook> look_of(const ScreenImage& screen);

}  // namespace quarn::platform::terminal
