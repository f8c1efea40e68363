// Painting cells (graphics under them, then background and glyph) and composing frames.
#include "platform/paint/compose.h"

#include <algorithm>

#include "base/palette.h"

namespace quarn {
namespace {

using platform::Rgb;
using platform::ScreenImage;

// The graphics layer's pixels of `cells` cells from row, column, then their background.
void paint_ground(const ScreenImage& screen, int row, int column, int cells, const palette::CellColours& colours,
                  std::vector<Rgb>& pixels) {
    const int width = screen.width_px();
    const int x0 = column * screen.cell_width;
    const int y0 = row * screen.cell_height;
    const int w = cells * screen.cell_width;
    // The bitmap is used only when it has exactly as many pixels as the frame. Otherwise a
    // transparent cell gets the screen's background colour, whose index is masked to its low four
    // bits.
    const bool has_bitmap = screen.bitmap.size() == pixels.size();
    for (int y = y0; y < y0 + screen.cell_height; ++y) {
        const auto at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0);
        // An opaque cell covers the graphics with its back colour. A transparent one shows the
        // bitmap pixels beneath it.
        if (colours.opaque) std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), w, colours.back);
        else if (has_bitmap) std::copy_n(screen.bitmap.begin() + static_cast<std::ptrdiff_t>(at), w,
                                         pixels.begin() + static_cast<std::ptrdiff_t>(at));
        else std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(at), w, palette::kBackground[screen.background & 15]);
    }
}

void paint_glyph(const ScreenImage& screen, const Glyph& glyph, int row, int column, Rgb colour,
                 std::vector<Rgb>& pixels) {
    // A zero-width glyph draws nothing, leaving only the ground already painted.
    if (glyph.width == 0) return;
    const int width = screen.width_px();
    const int x0 = column * screen.cell_width;
    const int y0 = row * screen.cell_height;
    // Clips at the frame's right edge: a 16-wide glyph that starts 8 pixels from the edge draws
    // only 8 columns.
    const int w = std::min(glyph.width, width - x0);
    // Glyph rows past the cell height are dropped, and a taller cell keeps only its ground below
    // row 16.
    for (int r = 0; r < 16 && r < screen.cell_height; ++r) {
        const std::uint16_t bits = glyph.rows[static_cast<size_t>(r)];
        if (bits == 0) continue;
        // Only set bits are written, so the ground shows through the rest of the cell.
        Rgb* line = pixels.data() + static_cast<size_t>(y0 + r) * static_cast<size_t>(width) + x0;
        for (int x = 0; x < w; ++x)
            if (bits & (0x8000u >> x)) line[x] = colour;
    }
}

palette::CellColours colours_of(const ScreenImage& screen, int row, int column) {
    const auto& cells = screen.cells[static_cast<size_t>(row)];
    const auto c = static_cast<size_t>(column);
    return palette::resolve(cells.colour[c], cells.function[c], screen.background);
}

}  // namespace

// The ground is always painted, but the glyph only for a kSingle marker. A lead or trail byte
// standing alone shows just its background.
void paint_single(const ScreenImage& screen, const CellFont& font, int row, int column, std::vector<Rgb>& pixels) {
    const palette::CellColours colours = colours_of(screen, row, column);
    paint_ground(screen, row, column, 1, colours, pixels);
    const auto& cells = screen.cells[static_cast<size_t>(row)];
    const auto c = static_cast<size_t>(column);
    if (cells.marker[c] != platform::kSingle) return;
    paint_glyph(screen, font.single(cells.chars[c]), row, column, colours.text, pixels);
}

// Colours come from the lead cell and cover both cells. The caller must make sure column + 1 lies
// within the row.
void paint_pair(const ScreenImage& screen, const CellFont& font, int row, int column, std::vector<Rgb>& pixels) {
    const palette::CellColours colours = colours_of(screen, row, column);
    paint_ground(screen, row, column, 2, colours, pixels);
    const auto& cells = screen.cells[static_cast<size_t>(row)];
    const auto c = static_cast<size_t>(column);
    paint_glyph(screen, font.pair(cells.chars[c], cells.chars[c + 1]), row, column, colours.text, pixels);
}

void repaint(const ScreenImage& screen, const CellFont& font, std::vector<Rgb>& pixels) {
    // Sizes the buffer to the whole frame before any cell writes into it. Rows beyond cells.size()
    // are not painted.
    pixels.resize(static_cast<size_t>(screen.width_px()) * static_cast<size_t>(screen.height_px()));
    for (int row = 0; row < screen.rows && row < static_cast<int>(screen.cells.size()); ++row) {
        const auto& cells = screen.cells[static_cast<size_t>(row)];
        for (int col = 0; col < screen.columns; ++col) {
            const auto c = static_cast<size_t>(col);
            // A lead directly followed by a trail is painted as one 16-pixel glyph, and ++col
            // skips the trail. A lead at the last column or without a trail goes to paint_single
            // and gets no glyph.
            if (cells.marker[c] == platform::kLead && col + 1 < screen.columns &&
                cells.marker[c + 1] == platform::kTrail) {
                paint_pair(screen, font, row, col, pixels);
                ++col;
            } else {
                paint_single(screen, font, row, col, pixels);
            }
        }
    }
}

void compose_frame(const ScreenImage& screen, const CellFont& font, std::vector<Rgb>& out) {
    const int width = screen.width_px();
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(screen.height_px());
    // A surface of exactly frame size is taken as it stands. Otherwise the frame is rebuilt from
    // the cells.
    if (screen.surface.size() == size) out.assign(screen.surface.begin(), screen.surface.end());
    else repaint(screen, font, out);

    // The caret is drawn only when it is shown and inside the grid. It XORs a bar one cell tall
    // and two pixels wide with 0xFFFFFF, so drawing it again restores the pixels.
    if (screen.caret_shown && screen.caret_column >= 0 && screen.caret_column < screen.columns &&
        screen.caret_row >= 0 && screen.caret_row < screen.rows) {
        const int x0 = screen.caret_column * screen.cell_width;
        const int y0 = screen.caret_row * screen.cell_height;
        for (int y = y0; y < y0 + screen.cell_height; ++y)
            for (int x = x0; x < x0 + 2 && x < width; ++x) out[static_cast<size_t>(y * width + x)] ^= 0xFFFFFF;
    }
}

}  // namespace quarn
