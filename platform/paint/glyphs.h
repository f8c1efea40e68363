// Glyph bitmaps from a GNU Unifont .hex file: 8x16 half-width and 16x16 full-width.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace quarn {

struct Glyph {
    int width = 0;                           // 8 or 16 pixels; 0 = no glyph
    std::array<std::uint16_t, 16> rows{};    // bit 15 is the leftmost pixel
};

// A font file that cannot be read or holds no glyphs, named in the message.
struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GlyphSet {
public:
    // Reads a .hex file; throws FontError naming the file when it cannot.
    static GlyphSet load(const std::string& path);

    // The glyph as stored in the font (width 0 when the font has none).
    const Glyph& find(char32_t c) const;

    // The glyph for a character that fills two cells: an 8-pixel glyph is widened to 16
    // pixels (every column doubled), so that symbols such as "■" look full-width.
    Glyph full_width(char32_t c) const;

    std::size_t size() const { return glyphs_.size(); }

private:
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace quarn
