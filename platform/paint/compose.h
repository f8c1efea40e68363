// Paints text cells over the graphics layer, and composes the frame a player sees.
#pragma once

#include <vector>

#include "platform/paint/cell_font.h"
#include "platform/screen.h"

namespace quarn {

// `pixels` is screen.width_px() x screen.height_px() pixels, 0x00RRGGBB.

// Paints one cell as printing does: the graphics layer's pixels under it, then its
// background (when opaque) and glyph. A cell that is half of a double-byte pair shows only
// its background; paint_pair paints both cells of a pair with the character's glyph.
void paint_single(const platform::ScreenImage& screen, const CellFont& font, int row, int column,
                  std::vector<platform::Rgb>& pixels);
void paint_pair(const platform::ScreenImage& screen, const CellFont& font, int row, int column,
                std::vector<platform::Rgb>& pixels);

// A repaint: the graphics layer with every cell's text drawn over it.
void repaint(const platform::ScreenImage& screen, const CellFont& font, std::vector<platform::Rgb>& pixels);

// The frame a player sees: the window's surface (a repaint when none is kept), with the
// caret, when shown, inverting a 2-pixel-wide bar at the left of its cell.
void compose_frame(const platform::ScreenImage& screen, const CellFont& font, std::vector<platform::Rgb>& out);

}  // namespace quarn
