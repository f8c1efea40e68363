// The glyphs of the grid by character code: one 8x16 glyph for every single byte and one
// 16x16 glyph for every double-byte character, so that painting a cell is one lookup.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/console/platform/common/glyphs.h"

namespace quarn {

class CellFont {
public:
    // Builds the table from a Unifont glyph set. A double-byte character whose only glyph
    // is half-width gets its full-width form (see full_width_form), except the box-drawing
    // lines, which are widened so that they still meet the cell edges; "～" is drawn as the
    // wave dash across the middle of the cell, as Japanese consoles show it.
    static CellFont from(const GlyphSet& glyphs);

    // The 8-pixel glyph of a single byte (width 0: nothing is drawn).
    const Glyph& single(std::uint8_t b) const { return single_[b]; }
    // The 16-pixel glyph of a double-byte character (width 0: nothing is drawn).
    const Glyph& pair(std::uint8_t lead, std::uint8_t trail) const;

private:
    std::vector<Glyph> single_ = std::vector<Glyph>(256);
    std::vector<Glyph> double_;  // by (lead index) * 256 + trail
};

// A half-width glyph as a full-width character shows it: its ink doubled in both
// directions when it fits the 16x16 box (else kept at its size), centred across the box;
// vertically centred too, except marks that sit wholly high or low in their cell (accents,
// underlines), which keep to that edge.
Glyph full_width_form(const Glyph& narrow);

}  // namespace quarn
