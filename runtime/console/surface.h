// The window's surface: what the player sees, painted by text output and drawing in the
// order they happen, beside the cell buffer and the graphics layer it is rebuilt from.
#pragma once

#include <cstdint>

namespace quarn {

struct WindowState;

// Makes the surface (when the window has glyphs) and the drawn-over record for the
// window's grid, as a repaint of its buffers.
void surface_reset(WindowState& w);

// The text of `cells` cells (1, or 2 for a double-byte character) was written at row,
// column: the graphics layer under them and then their text are painted.
void surface_text(WindowState& w, int row, int column, int cells);

// The screen rows top+1 .. bottom move up one row (scrolling); the graphics layer does not.
void surface_scroll(WindowState& w, int top, int bottom);

// Everything is painted again from the cell buffer and the graphics layer (clearing).
void surface_repaint(WindowState& w);

// A drawing changed the graphics layer's pixel at x, y: the surface pixel gets the same
// drawing function applied, and the pixel now lies over the text of its cell.
void surface_drawn(WindowState& w, std::int64_t x, std::int64_t y, int function, std::uint32_t colour,
                   std::uint32_t erase);

}  // namespace quarn
