// The graphics layer under the text cells: lines, box outlines, filled boxes and points.
#pragma once

#include <cstdint>
#include <optional>

namespace quarn {

// A point of a drawing, in pixels of the grid (origin top-left, y downward), rounded to
// whole pixels; a point outside 32-bit integers is error 6. A relative point is an offset
// from the current graphics point (for the second point of a line: from the first), and
// every drawing leaves the current graphics point at its last point.
struct GraphicsPoint {
    float x = 0;
    float y = 0;
    bool relative = false;
};

// Drawing functions, applied to each pixel with the drawing's colour.
inline constexpr int kDrawCopy = 0;    // the colour
inline constexpr int kDrawErase = 1;   // the background colour instead of the colour
inline constexpr int kDrawAnd = 2;     // colour AND pixel
inline constexpr int kDrawOr = 3;      // colour OR pixel
inline constexpr int kDrawXor = 4;     // colour XOR pixel
inline constexpr int kDrawInvert = 5;  // the pixel inverted, whatever the colour
inline constexpr int kDrawDefault = 65535;  // copy

// A pixel (0x00RRGGBB) after a drawing function painted `colour` on it; `erase` is the
// background colour.
constexpr std::uint32_t apply_function(int function, std::uint32_t pixel, std::uint32_t colour, std::uint32_t erase) {
    switch (function) {
        case kDrawCopy: return colour;
        case kDrawErase: return erase;
        case kDrawAnd: return pixel & colour;
        case kDrawOr: return pixel | colour;
        case kDrawXor: return pixel ^ colour;
        case kDrawInvert: return ~pixel & 0xFFFFFFu;
        default: return pixel;
    }
}

// Shapes of line_draw.
inline constexpr int kShapeLine = 0;
inline constexpr int kShapeBox = 1;        // outline
inline constexpr int kShapeFilledBox = 2;

// Pen styles: 0 solid, 1 dashed, 2 dotted (every other pixel), 3 dash-dot, 4 dash-dot-dot;
// 65535 the default, solid.
inline constexpr int kPenSolid = 0;
inline constexpr int kPenDotted = 2;
inline constexpr int kPenDefault = 65535;

// A line from `first` to `second`, both end pixels drawn; or the box with these corners
// (either order), both corner pixels inside, as an outline or filled. Colours are numbers
// 0-15 of the graphics palette: without a colour the third colour number's; a filled box
// without a fill colour is filled with the line's colour. Error 5 for a colour above 15
// (a fill colour only counts for a filled box), an unknown shape, drawing function or pen
// style; nothing is drawn when an error is raised. Pixels outside the grid are dropped.
void line_draw(GraphicsPoint first, GraphicsPoint second, int function, std::optional<int> colour, int shape,
               std::optional<int> fill_colour, int pen_style);

// One pixel with the colour (0-15, else error 5; without one the third colour number's)
// and the drawing function.
void pset(GraphicsPoint point, std::optional<int> colour, int function);

}  // namespace quarn
