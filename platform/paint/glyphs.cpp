// Reads GNU Unifont's .hex format: "CODEPOINT:HEX", 32 hex digits for 8x16, 64 for 16x16.
#include "platform/paint/glyphs.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace quarn {
namespace {

// Returns -1 for any character that is not a hexadecimal digit, which every caller takes as a
// malformed line.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Accepts only a code point of 1 to 6 hex digits before the colon and exactly 32 or 64 digits
// after it. Any other shape returns false, and load then skips the line without complaint.
bool parse_line(const std::string& line, char32_t& code, Glyph& glyph) {
    auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) return false;
    code = 0;
    for (size_t i = 0; i < colon; ++i) {
        int v = hex_value(line[i]);
        if (v < 0) return false;
        // Each digit shifts the code up by four bits, so "25A0" builds 0x2, 0x25, 0x25A, 0x25A0.
        code = code << 4 | static_cast<char32_t>(v);
    }
    // Trailing carriage returns and blanks are dropped so that files with CRLF line ends still
    // give 32 or 64 digits.
    std::string hex = line.substr(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    int digits_per_row;
    if (hex.size() == 32) {
        glyph.width = 8;
        digits_per_row = 2;
    } else if (hex.size() == 64) {
        glyph.width = 16;
        digits_per_row = 4;
    } else {
        return false;
    }
    for (int row = 0; row < 16; ++row) {
        unsigned bits = 0;
        for (int d = 0; d < digits_per_row; ++d) {
            int v = hex_value(hex[static_cast<size_t>(row * digits_per_row + d)]);
            if (v < 0) return false;
            bits = bits << 4 | static_cast<unsigned>(v);
        }
        // An 8-pixel row is moved into the high byte so that bit 15 is the leftmost pixel at
        // either width; "3C" becomes 0x3C00.
        if (glyph.width == 8) bits <<= 8;
        glyph.rows[static_cast<size_t>(row)] = static_cast<std::uint16_t>(bits);
    }
    return true;
}

}  // namespace

GlyphSet GlyphSet::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw FontError("cannot read the font file " + path + ": " + std::strerror(errno));
    GlyphSet set;
    std::string line;
    while (std::getline(in, line)) {
        char32_t code;
        Glyph glyph;
        // A later line for the same code point replaces the earlier glyph.
        if (parse_line(line, code, glyph)) set.glyphs_[code] = glyph;
    }
    if (set.glyphs_.empty()) throw FontError("the font file " + path + " holds no glyphs");
    return set;
}

const Glyph& GlyphSet::find(char32_t c) const {
    // A static empty glyph lets a missing character be returned by reference, with width 0.
    static const Glyph none{};
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? none : it->second;
}

Glyph GlyphSet::full_width(char32_t c) const {
    Glyph g = find(c);
    // Glyphs that are already 16 wide, or absent (width 0), come back unchanged.
    if (g.width != 8) return g;
    Glyph wide;
    wide.width = 16;
    for (size_t row = 0; row < 16; ++row) {
        unsigned narrow = g.rows[row] >> 8;
        unsigned doubled = 0;
        // Each source bit becomes two equal bits, so the narrow row 0x81 (10000001) widens to
        // 0xC003.
        for (int bit = 7; bit >= 0; --bit) {
            unsigned on = (narrow >> bit) & 1u;
            doubled = doubled << 2 | (on ? 3u : 0u);
        }
        wide.rows[row] = static_cast<std::uint16_t>(doubled);
    }
    return wide;
}

}  // namespace quarn
