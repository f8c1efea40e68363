// Frame composition: copy the graphics layer, then draw every cell's glyph in its colours.
#include "runtime/console/platform/common/compose.h"

#include <algorithm>

#include "runtime/console/platform/common/cp932.h"
#include "runtime/console/platform/common/palette.h"

namespace quarn {
namespace {

using platform::Rgb;
using platform::ScreenImage;

// Output buffer with its row width in pixels, so a pixel's index is `y * width + x`.
struct Target {
    std::vector<Rgb>& pixels;
    int width;
};

// Paints a `w` by `h` rectangle row by row. It assumes the rectangle lies inside the buffer.
void fill_cell_background(Target& t, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = y0; y < y0 + h; ++y)
        std::fill_n(t.pixels.begin() + y * t.width + x0, w, colour);
}

// Draws `glyph` (left-aligned, `span` pixels wide) at x0,y0.
void draw_glyph(Target& t, const Glyph& glyph, int x0, int y0, int span, int cell_height, Rgb colour) {
    // A glyph row is 16 bits, with the top bit as the leftmost pixel. Drawing is clipped to `span`
    // pixels across and to the lesser of 16 and the cell height down, so an 8-pixel cell shows
    // only the first 8 columns of a glyph row. Only set bits are painted, so the background
    // already in place shows through.
    if (glyph.width == 0) return;
    int w = std::min(glyph.width, span);
    for (int row = 0; row < 16 && row < cell_height; ++row) {
        std::uint16_t bits = glyph.rows[static_cast<size_t>(row)];
        if (bits == 0) continue;
        Rgb* line = t.pixels.data() + (y0 + row) * t.width + x0;
        for (int x = 0; x < w; ++x)
            if (bits & (0x8000u >> x)) line[x] = colour;
    }
}

}  // namespace

// The graphics layer is copied only when its size matches the frame exactly. Otherwise the frame
// starts as the background colour chosen by the low four bits of `screen.background`.
void compose_frame(const ScreenImage& screen, const GlyphSet& glyphs, std::vector<Rgb>& out) {
    const int width = screen.width_px();
    const int height = screen.height_px();
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (screen.bitmap.size() == out.size()) std::copy(screen.bitmap.begin(), screen.bitmap.end(), out.begin());
    else std::fill(out.begin(), out.end(), palette::kBackground[screen.background & 15]);

    Target t{out, width};
    const int cw = screen.cell_width;
    const int ch = screen.cell_height;
    // Rows stop at the smaller of the declared row count and the number of cell rows held, so a
    // short `cells` vector is never read past its end.
    for (int row = 0; row < screen.rows && row < static_cast<int>(screen.cells.size()); ++row) {
        const auto& cells = screen.cells[static_cast<size_t>(row)];
        for (int col = 0; col < screen.columns; ++col) {
            const auto c = static_cast<size_t>(col);
            auto colours = palette::resolve(cells.colour[c], cells.function[c], screen.background);
            const int x0 = col * cw;
            const int y0 = row * ch;
            // A pair is drawn only when a lead marker is directly followed by a trail marker in
            // the same row. Its glyph spans two cells, and `col` is advanced an extra step so the
            // trail cell is not drawn again.
            bool pair = cells.marker[c] == platform::kLead && col + 1 < screen.columns &&
                        cells.marker[c + 1] == platform::kTrail;
            if (pair) {
                if (colours.opaque) fill_cell_background(t, x0, y0, 2 * cw, ch, colours.back);
                char32_t u = cp932::double_to_unicode(cells.chars[c], cells.chars[c + 1]);
                if (u) draw_glyph(t, glyphs.full_width(u), x0, y0, 2 * cw, ch, colours.text);
                ++col;
                continue;
            }
            if (colours.opaque) fill_cell_background(t, x0, y0, cw, ch, colours.back);
            // This skips a lead without its trail, or a trail without its lead, after painting its
            // background.
            if (cells.marker[c] != platform::kSingle) continue;  // half of a broken pair: nothing to draw
            char32_t u = cp932::single_to_unicode(cells.chars[c]);
            // Unmapped bytes and spaces need no glyph, because the background is already painted.
            if (u == 0 || u == U' ') continue;
            const Glyph& g = glyphs.find(u);
            // In a single cell only an 8-pixel glyph is drawn. A full-width glyph found for a
            // single byte is left out instead of being clipped.
            if (g.width == 8) draw_glyph(t, g, x0, y0, cw, ch, colours.text);
        }
    }

    // The caret is XORed with 0xFFFFFF, which inverts every RGB channel of the bar. With 8-pixel
    // cells, a caret at column 3 inverts x = 24 and 25 over the cell's full height.
    if (screen.caret_shown && screen.caret_column >= 0 && screen.caret_column < screen.columns &&
        screen.caret_row >= 0 && screen.caret_row < screen.rows) {
        const int x0 = screen.caret_column * cw;
        const int y0 = screen.caret_row * ch;
        for (int y = y0; y < y0 + ch; ++y)
            for (int x = x0; x < x0 + 2 && x < width; ++x) out[static_cast<size_t>(y * width + x)] ^= 0xFFFFFF;
    }
}

}  // namespace quarn
