// The window's surface and its record of which pixels drawings painted over the text.
#include "runtime/console/surface.h"

#include <algorithm>

#include "runtime/console/graphics.h"
#include "platform/paint/compose.h"
#include "runtime/console/text_screen.h"

namespace quarn {
namespace {

// Row-major offset of pixel x, y in a per-pixel plane of the image, with no bounds check. For
// example, with a width of 640, x 3 and y 2 give 2 * 640 + 3 = 1283.
size_t pixel_index(const platform::ScreenImage& img, std::int64_t x, std::int64_t y) {
    return static_cast<size_t>(y) * static_cast<size_t>(img.width_px()) + static_cast<size_t>(x);
}

// The text of these cells lies on top again: none of their pixels is drawn over.
void uncover(platform::ScreenImage& img, int row, int column, int cells) {
    for (int c = column; c < column + cells; ++c) {
        std::uint16_t& count = img.covered[static_cast<size_t>(row * img.columns + c)];
        // A zero count means no pixel of this cell was drawn over, so its pixel rows need no
        // clearing.
        if (count == 0) continue;
        count = 0;
        // Left pixel of cell c. Each of the cell's cell_height pixel rows then gets cell_width
        // flags cleared.
        const std::int64_t left = std::int64_t{c} * img.cell_width;
        for (int y = row * img.cell_height; y < (row + 1) * img.cell_height; ++y)
            std::fill_n(img.drawn_over.begin() + static_cast<std::ptrdiff_t>(pixel_index(img, left, y)), img.cell_width,
                        std::uint8_t{0});
    }
}

}  // namespace

void surface_reset(WindowState& w) {
    platform::ScreenImage& img = w.image;
    const size_t pixels = static_cast<size_t>(img.width_px()) * static_cast<size_t>(img.height_px());
    // Both records start at zero, so nothing lies over the text after a reset: drawn_over has one
    // flag per pixel and covered has one count per cell.
    img.drawn_over.assign(pixels, 0);
    img.covered.assign(static_cast<size_t>(img.columns) * static_cast<size_t>(img.rows), 0);
    // With a font, the surface is rebuilt from the cell buffer and the bitmap. Without one it is
    // left empty, and the functions below skip an empty surface.
    if (w.font) repaint(img, *w.font, img.surface);
    else img.surface.clear();
    img.touch();
}

void surface_text(WindowState& w, int row, int column, int cells) {
    platform::ScreenImage& img = w.image;
    // The cell counts as under its text again before it is painted, so a later drawing there
    // counts anew.
    uncover(img, row, column, cells);
    if (!w.font) return;
    // A count of 2 paints a double-byte pair across column and column + 1.
    if (cells == 2) paint_pair(img, *w.font, row, column, img.surface);
    else paint_single(img, *w.font, row, column, img.surface);
}

void surface_scroll(WindowState& w, int top, int bottom) {
    platform::ScreenImage& img = w.image;
    // A region of one row or less has nothing to move.
    if (bottom <= top) return;
    const auto row_pixels = static_cast<std::ptrdiff_t>(img.width_px()) * img.cell_height;
    // Copies rows top+1..bottom onto top..bottom-1 for any plane with row_size elements per screen
    // row. The bottom row keeps its old content until the caller repaints it cell by cell.
    auto move_up = [&](auto& plane, std::ptrdiff_t row_size) {
        auto first = plane.begin() + top * row_size;
        std::copy(first + row_size, plane.begin() + (bottom + 1) * row_size, first);
    };
    move_up(img.drawn_over, row_pixels);
    // covered holds one count per cell, so one of its screen rows is `columns` elements long.
    move_up(img.covered, static_cast<std::ptrdiff_t>(img.columns));
    if (!img.surface.empty()) move_up(img.surface, row_pixels);
}

void surface_repaint(WindowState& w) {
    platform::ScreenImage& img = w.image;
    std::fill(img.drawn_over.begin(), img.drawn_over.end(), std::uint8_t{0});
    std::fill(img.covered.begin(), img.covered.end(), std::uint16_t{0});
    if (w.font) repaint(img, *w.font, img.surface);
}

void surface_drawn(WindowState& w, std::int64_t x, std::int64_t y, int function, std::uint32_t colour,
                   std::uint32_t erase) {
    platform::ScreenImage& img = w.image;
    const size_t at = pixel_index(img, x, y);
    // The function is applied to what the surface currently shows, not to the bitmap pixel.
    if (!img.surface.empty()) img.surface[at] = apply_function(function, img.surface[at], colour, erase);
    // Each pixel is counted once in its cell's count however often it is drawn. A box filling one
    // 8 x 16 cell gives 128.
    if (img.drawn_over[at] == 0) {
        img.drawn_over[at] = 1;
        // Cell index from the pixel: x 9, y 20 with 8 x 16 cells and 80 columns gives row 1,
        // column 1, index 81.
        ++img.covered[static_cast<size_t>((y / img.cell_height) * img.columns + x / img.cell_width)];
    }
}

}  // namespace quarn
