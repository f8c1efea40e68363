// Frame composition over the real font: full-width symbols, colours, transparency, caret.
#include "platform/paint/compose.h"

#include <gtest/gtest.h>

#include "base/cp932.h"
#include "base/palette.h"

namespace quarn {
namespace {

using platform::Rgb;
using platform::ScreenImage;

const CellFont& font() {
    static const CellFont set = CellFont::from(GlyphSet::load(QUARN_FONT_FILE));
    return set;
}

ScreenImage blank_screen() {
    ScreenImage s;
    s.cells.assign(24, platform::CellRow{});
    for (auto& row : s.cells) {
        row.chars.fill(' ');
        row.colour.fill(7);
        row.function.fill(4);
    }
    s.bitmap.assign(static_cast<size_t>(s.width_px() * s.height_px()), 0);
    return s;
}

void put(ScreenImage& s, int col, int row, const std::string& bytes, int colour = 7, int function = 4) {
    auto& cells = s.cells[static_cast<size_t>(row)];
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<size_t>(col) + i;
        cells.chars[c] = static_cast<std::uint8_t>(bytes[i]);
        cells.colour[c] = static_cast<std::uint8_t>(colour);
        cells.function[c] = static_cast<std::uint8_t>(function);
        cells.marker[c] = bytes.size() == 2 ? (i == 0 ? platform::kLead : platform::kTrail) : platform::kSingle;
    }
}

// Leftmost and rightmost lit column of the pixels in a cell pair, relative to its left edge.
std::pair<int, int> ink_span(const std::vector<Rgb>& px, int col, int row, Rgb ink) {
    int lo = 99, hi = -1;
    for (int y = row * 16; y < row * 16 + 16; ++y)
        for (int x = col * 8; x < col * 8 + 16; ++x)
            if (px[static_cast<size_t>(y * 640 + x)] == ink) {
                lo = std::min(lo, x - col * 8);
                hi = std::max(hi, x - col * 8);
            }
    return {lo, hi};
}

TEST(Compose, NarrowSymbolsFillBothCells) {
    for (const char* symbol : {"■", "★", "①", "あ"}) {
        ScreenImage s = blank_screen();
        put(s, 10, 3, cp932::from_utf8(symbol));
        std::vector<Rgb> px;
        compose_frame(s, font(), px);
        auto [lo, hi] = ink_span(px, 10, 3, 0xFFFFFF);
        EXPECT_LE(lo, 2) << symbol;
        EXPECT_GE(hi, 13) << symbol;  // the right cell has ink too: drawn full width
    }
}

TEST(Compose, ColoursAndTransparency) {
    ScreenImage s = blank_screen();
    std::fill(s.bitmap.begin(), s.bitmap.end(), 0x00FF00);  // a green graphics layer
    put(s, 0, 0, "\xDB", 2, 4);   // a half-width kana in colour 2: pure red on the layer
    put(s, 1, 0, "\xDB", 2, 1);   // reverse: opaque cell
    put(s, 2, 0, "\xDB", 10, 4);  // colour above 7: opaque
    std::vector<Rgb> px;
    compose_frame(s, font(), px);
    auto at = [&](int x, int y) { return px[static_cast<size_t>(y * 640 + x)]; };
    bool red_ink = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) red_ink |= at(x, y) == 0xFF0000;
    EXPECT_TRUE(red_ink);
    EXPECT_EQ(at(0, 0), 0x00FF00u);        // transparent: the layer shows
    EXPECT_NE(at(8, 0), 0x00FF00u);        // reverse cell painted
    EXPECT_NE(at(16, 0), 0x00FF00u);
    EXPECT_EQ(at(100, 100), 0x00FF00u);    // blank cells keep the layer
}

TEST(Palette, ResolutionWithTheDefaultFunctionGivesFullIntensity) {
    const Rgb want[8] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};
    for (int n = 0; n < 8; ++n) {
        auto c = palette::resolve(n, 4, 0);
        EXPECT_EQ(c.text, want[n]) << n;
        EXPECT_FALSE(c.opaque);
    }
    auto dim = palette::resolve(2, 0, 0);
    EXPECT_EQ(dim.text, 0x800000u);
    auto rev = palette::resolve(9, 0, 3);  // n >= 8 with function 0 becomes reverse of index 1
    EXPECT_EQ(rev.text, 0x0000FFu);        // the blue background number 3 as text
    EXPECT_EQ(rev.back, 0x000080u);
    EXPECT_TRUE(rev.opaque);
}

TEST(Compose, CaretInvertsTwoColumns) {
    ScreenImage s = blank_screen();
    s.caret_shown = true;
    s.caret_column = 5;
    s.caret_row = 2;
    std::vector<Rgb> px;
    compose_frame(s, font(), px);
    EXPECT_EQ(px[static_cast<size_t>(2 * 16 * 640 + 5 * 8)], 0xFFFFFFu);
    EXPECT_EQ(px[static_cast<size_t>(2 * 16 * 640 + 5 * 8 + 2)], 0u);
}

TEST(Glyphs, MissingFontIsAClearError) {
    try {
        GlyphSet::load("/nonexistent/font.hex");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.hex"), std::string::npos);
    }
}

}  // namespace
}  // namespace quarn
