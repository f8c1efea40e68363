// Composes the frame a player sees: the graphics layer with the text cells drawn over it.
#pragma once

#include <vector>

#include "runtime/console/platform/common/glyphs.h"
#include "runtime/console/platform/screen.h"

namespace quarn {

// Fills `out` (screen.width_px() x screen.height_px() pixels, 0x00RRGGBB) with the frame.
// The caret, when shown, inverts a 2-pixel-wide bar at the left of its cell.
void compose_frame(const platform::ScreenImage& screen, const GlyphSet& glyphs, std::vector<platform::Rgb>& out);

}  // namespace quarn
