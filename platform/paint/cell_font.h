// The glyphs of the grid by character code: one 8x16 glyph for every single byte and one
// 16x16 glyph for every double-byte character, so that painting a cell is one lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/paint/glyphs.h"

namespace quarn {

class CellFont {
public:
    // Lead bytes 0x81-0x9F and 0xE0-0xFC: the double-byte glyphs are kept by (lead index)
    // * 256 + trail byte.
    static constexpr int kLeads = 60;
    static constexpr int kDoubleSlots = kLeads * 256;

    CellFont();
    CellFont(const CellFont& other);
    CellFont& operator=(const CellFont& other);
    CellFont(CellFont&&) noexcept = default;
    CellFont& operator=(CellFont&&) noexcept = default;

    // Builds the table from a Unifont glyph set. A double-byte character whose only glyph
    // is half-width gets its full-width form (see full_width_form), except the box-drawing
    // lines, which are widened so that they still meet the cell edges; "～" is drawn as the
    // wave dash across the middle of the cell, as Japanese consoles show it.
    static CellFont from(const GlyphSet& glyphs);

    // The table the build made from the Unifont file at `path`, when this build made one
    // from that file; nothing otherwise.
    static std::optional<CellFont> prepared(const std::string& path);

    // The prepared table for `path`, or else the table built from reading it (which throws
    // std::runtime_error when the file cannot be read).
    static CellFont load(const std::string& path);

    // The 8-pixel glyph of a single byte (width 0: nothing is drawn).
    const Glyph& single(std::uint8_t b) const { return single_[b]; }
    // The 16-pixel glyph of a double-byte character (width 0: nothing is drawn).
    const Glyph& pair(std::uint8_t lead, std::uint8_t trail) const;

    // The whole table: 256 single-byte glyphs, and kDoubleSlots double-byte ones or none.
    const Glyph* singles() const { return single_; }
    const Glyph* doubles() const { return double_; }

private:
    // A table that lives elsewhere for as long as the program (the prepared one).
    CellFont(const Glyph* singles, const Glyph* doubles) : single_(singles), double_(doubles) {}
    void point_into_own();

    std::vector<Glyph> own_;            // the table when it was built here: singles, then doubles
    const Glyph* single_ = nullptr;
    const Glyph* double_ = nullptr;     // none: no double-byte glyphs
};

// A half-width glyph as a full-width character shows it: its ink doubled in both
// directions when it fits the 16x16 box (else kept at its size), centred across the box;
// vertically centred too, except marks that sit wholly high or low in their cell (accents,
// underlines), which keep to that edge.
Glyph full_width_form(const Glyph& narrow);

}  // namespace quarn
