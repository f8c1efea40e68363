// Builds the grid's glyph table from Unifont through the CP932 code table.
#include "platform/paint/cell_font.h"

#include <algorithm>

#include "base/cp932.h"

namespace quarn {
namespace {

// Lead bytes 0x81-0x9F and 0xE0-0xFC, numbered 0-59.
int lead_index(std::uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31; }

// When a pair maps to the fullwidth tilde, from() draws it with the wave dash glyph instead, which
// lies across the middle of the cell.
constexpr char32_t kFullwidthTilde = 0xFF5E;
constexpr char32_t kWaveDash = 0x301C;

// Box-drawing characters take glyphs.full_width rather than full_width_form, which would centre
// them and pull their lines away from the cell edges.
bool is_box_drawing(char32_t u) { return u >= 0x2500 && u <= 0x257F; }

// The bounding box of the set pixels. The starting values (left 16, right -1) make a glyph with no
// ink report empty(), and each set pixel pulls the bounds in.
struct Ink {
    int left = 16, right = -1, top = 16, bottom = -1;
    bool empty() const { return right < left; }
};

// Scans only the glyph's own width, so bits past it are ignored. The top bit of a row is column 0.
Ink ink_of(const Glyph& g) {
    Ink ink;
    for (int row = 0; row < 16; ++row) {
        for (int x = 0; x < g.width; ++x) {
            if (g.rows[static_cast<size_t>(row)] & (0x8000u >> x)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, row);
                ink.bottom = std::max(ink.bottom, row);
            }
        }
    }
    return ink;
}

}  // namespace

Glyph full_width_form(const Glyph& narrow) {
    Glyph wide;
    wide.width = 16;
    const Ink ink = ink_of(narrow);
    // A glyph with no ink, such as a space, gives a blank 16-wide glyph.
    if (ink.empty()) return wide;
    const int w = ink.right - ink.left + 1;
    const int h = ink.bottom - ink.top + 1;
    // Doubles only when both sides fit in 16 pixels, so the proportions always hold. A 3x3 square
    // becomes 6x6, but ink 2 wide and 11 tall stays at its size because 22 > 16.
    const int scale = (2 * w <= 16 && 2 * h <= 16) ? 2 : 1;
    // For the 3x3 square, x0 = (16 - 6) / 2 = 5, so the ink spans columns 5-10.
    const int x0 = (16 - scale * w) / 2;
    int y0 = (16 - scale * h) / 2;
    // Ink wholly in rows 0-5 may rise to its own top row. Ink wholly below row 11 keeps its scaled
    // distance from the bottom: a 6-wide underline at row 15 doubles to h 2, and y0 = max(7, 16 -
    // 2) = 14.
    if (ink.bottom < 6) y0 = std::min(y0, ink.top);                        // a mark high in the cell
    else if (ink.top > 11) y0 = std::max(y0, 16 - scale * (16 - ink.top));  // a mark low in the cell
    // Keeps the scaled ink inside the 16 rows, so the writes below stay within rows.
    y0 = std::clamp(y0, 0, 16 - scale * h);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // Each ink pixel becomes a scale-by-scale block at its shifted place.
            if (!(narrow.rows[static_cast<size_t>(ink.top + row)] & (0x8000u >> (ink.left + x)))) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    wide.rows[static_cast<size_t>(y0 + scale * row + dy)] |=
                        static_cast<std::uint16_t>(0x8000u >> (x0 + scale * x + dx));
        }
    }
    return wide;
}

// A default font has 256 blank singles and no double table, so pair() returns a blank glyph.
CellFont::CellFont() : own_(256) { point_into_own(); }

// A copy points into its own vector. A font made over a prepared table has an empty own_, so its
// copy keeps pointing at that table.
CellFont::CellFont(const CellFont& other) : own_(other.own_), single_(other.single_), double_(other.double_) {
    if (!own_.empty()) point_into_own();
}

CellFont& CellFont::operator=(const CellFont& other) {
    if (this == &other) return *this;
    own_ = other.own_;
    single_ = other.single_;
    double_ = other.double_;
    if (!own_.empty()) point_into_own();
    return *this;
}

// Needed after every change to own_, because single_ and double_ are raw pointers into its buffer.
void CellFont::point_into_own() {
    single_ = own_.data();
    double_ = own_.size() > 256 ? own_.data() + 256 : nullptr;
}

CellFont CellFont::from(const GlyphSet& glyphs) {
    CellFont font;
    font.own_.assign(256 + static_cast<size_t>(kDoubleSlots), Glyph{});
    font.point_into_own();
    Glyph* singles = font.own_.data();
    Glyph* doubles = font.own_.data() + 256;
    // A byte keeps a blank glyph when the code table gives 0 for it or the font has no 8-wide
    // glyph for it.
    for (int b = 0; b < 256; ++b) {
        const char32_t u = cp932::single_to_unicode(static_cast<std::uint8_t>(b));
        const Glyph& g = glyphs.find(u);
        if (u != 0 && g.width == 8) singles[b] = g;
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::is_lead(static_cast<std::uint8_t>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            char32_t u = cp932::double_to_unicode(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
            if (u == 0) continue;
            if (u == kFullwidthTilde) u = kWaveDash;
            const Glyph& g = glyphs.find(u);
            // For lead 0x82 (index 1) and trail 0xA0, the slot is 1 * 256 + 160 = 416.
            Glyph& slot = doubles[lead_index(static_cast<std::uint8_t>(lead)) * 256 + trail];
            // A native full-width glyph comes first, then the widened box line, then a scaled
            // half-width glyph. Otherwise the slot stays blank.
            if (g.width == 16) slot = g;
            else if (is_box_drawing(u)) slot = glyphs.full_width(u);  // lines run to the cell edges to join
            else if (g.width == 8) slot = full_width_form(g);
        }
    }
    return font;
}

const Glyph& CellFont::pair(std::uint8_t lead, std::uint8_t trail) const {
    static const Glyph none{};
    // lead_index is meaningful only for lead bytes, so this check must come before the lookup.
    if (!cp932::is_lead(lead) || double_ == nullptr) return none;
    return double_[lead_index(lead) * 256 + trail];
}

}  // namespace quarn
