// The screen record the runtime owns and a backend presents: text cells over a pixel layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/rgb.h"

namespace quarn::platform {

inline constexpr int kMaxColumns = 132;

// One grid row: four planes of kMaxColumns bytes, the n-th byte of each for column n.
struct CellRow {
    std::array<std::uint8_t, kMaxColumns> chars{};     // CP932 byte; a blank is 32
    std::array<std::uint8_t, kMaxColumns> colour{};    // foreground colour number 0-15
    std::array<std::uint8_t, kMaxColumns> function{};  // display function 0, 1, 4 or 5
    std::array<std::uint8_t, kMaxColumns> marker{};    // 0 single byte, 1 lead byte, 2 trail byte
};

inline constexpr std::uint8_t kSingle = 0;
inline constexpr std::uint8_t kLead = 1;
inline constexpr std::uint8_t kTrail = 2;

using quarn::Rgb;

struct ScreenImage {
    int columns = 80;
    int rows = 24;
    int cell_width = 8;
    int cell_height = 16;
    std::vector<CellRow> cells;           // `rows` rows
    std::vector<Rgb> bitmap;              // the graphics layer, width_px() x height_px()
    // What the window shows, painted in the order things happen: a printed cell paints the
    // graphics under it and then its text, a drawing paints its pixels over whatever is
    // there. Kept only when the runtime has glyphs to paint with (empty otherwise); the
    // caret is not part of it.
    std::vector<Rgb> surface;
    // For every pixel, 1 when a drawing has painted it since the text of its cell was last
    // painted; and for every cell (row * columns + column), how many of its pixels are so.
    std::vector<std::uint8_t> drawn_over;
    std::vector<std::uint16_t> covered;
    std::uint8_t background = 0;          // background colour number, used for every cell
    bool caret_shown = false;             // the caret is visible (cursor switch on)
    int caret_column = 0;
    int caret_row = 0;
    std::uint64_t version = 0;            // bumped by every change, so presenting can skip unchanged frames

    int width_px() const { return columns * cell_width; }
    int height_px() const { return rows * cell_height; }
    int cell_pixels() const { return cell_width * cell_height; }
    void touch() { ++version; }
};

}  // namespace quarn::platform
