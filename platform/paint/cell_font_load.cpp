// The grid's glyph table at start-up: the one the build prepared, or read from the font.
#include "platform/paint/cell_font.h"

namespace quarn {

CellFont CellFont::load(const std::string& path) {
    if (auto prepared = CellFont::prepared(path)) return std::move(*prepared);
    return CellFont::from(GlyphSet::load(path));
}

}  // namespace quarn
