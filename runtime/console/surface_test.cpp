// The window's surface: what was painted last is what shows, text and drawings alike, and
// a clear or a scroll paints again from the buffers.
#include "runtime/console/surface.h"

#include "runtime/console/graphics.h"
#include "platform/paint/cell_font.h"
#include "base/palette.h"
#include "runtime/console/text_screen.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using platform::Rgb;

constexpr Rgb kGreen = 0x00FF00;  // graphics colour 9
constexpr Rgb kWhite = 0xFFFFFF;  // text colour 7 with the default function

const CellFont& font() {
    static const CellFont set = CellFont::from(GlyphSet::load(QUARN_FONT_FILE));
    return set;
}

class Surface : public testing::RuntimeTest {
protected:
    Surface() { create_window(runtime.window, &font()); }

    const platform::ScreenImage& image() const { return runtime.window.image; }

    // How many pixels of the cell show `colour` on the surface.
    int count(int column, int row, Rgb colour, int cells = 1) const {
        int n = 0;
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = column * 8; x < (column + cells) * 8; ++x)
                n += image().surface[static_cast<size_t>(y * 640 + x)] == colour;
        return n;
    }

    void box(int x1, int y1, int x2, int y2, int colour) {
        line_draw({static_cast<float>(x1), static_cast<float>(y1)}, {static_cast<float>(x2), static_cast<float>(y2)},
                  kDrawCopy, colour, kShapeFilledBox, colour, kPenSolid);
    }
};

TEST_F(Surface, ABoxPaintsOverTextUntilTheTextIsWrittenAgain) {
    locate(0, 0);
    write_text("AB");
    const int ink = count(0, 0, kWhite);
    ASSERT_GT(ink, 10);

    box(0, 0, 7, 15, 9);  // exactly the cell of "A"
    EXPECT_EQ(count(0, 0, kGreen), 128);
    EXPECT_GT(count(1, 0, kWhite), 10);
    EXPECT_EQ(row_text(0, 0, 2), "AB");  // the cell buffer still holds the text
    EXPECT_EQ(image().covered[0], 128);
    EXPECT_EQ(image().covered[1], 0);

    locate(0, 0);
    write_text("A");  // printed again: on top of the box
    EXPECT_EQ(count(0, 0, kWhite), ink);
    EXPECT_EQ(count(0, 0, kGreen), 128 - ink);
    EXPECT_EQ(image().covered[0], 0);
}

TEST_F(Surface, ClearingAndScrollingPaintAgainFromTheBuffers) {
    locate(0, 22);
    write_text("X");
    box(0, 352, 7, 367, 9);  // over the "X" on row 22
    ASSERT_EQ(count(0, 22, kGreen), 128);

    // A scroll moves the screen rows up, the box with them; the bitmap stays.
    locate(0, 23);
    write_text("\n");
    EXPECT_EQ(count(0, 21, kGreen), 128);
    EXPECT_EQ(row_text(21, 0, 1), "X");
    EXPECT_EQ(image().covered[static_cast<size_t>(21 * 80)], 128);
    EXPECT_EQ(count(0, 23, kGreen), 0);  // the new bottom row: graphics restored, blank

    cls();
    EXPECT_EQ(count(0, 21, 0x000000), 128);
    EXPECT_EQ(image().covered[static_cast<size_t>(21 * 80)], 0);
}

TEST_F(Surface, DrawingFunctionsWorkOnWhatTheSurfaceShows) {
    locate(0, 0);
    write_text("A");
    const int ink = count(0, 0, kWhite);
    // XOR with white over white text on black: the text's pixels become black on the
    // surface, the background white, although the bitmap under the text was black.
    line_draw({0, 0}, {7, 15}, kDrawXor, 15, kShapeFilledBox, 15, kPenSolid);
    EXPECT_EQ(count(0, 0, kWhite), 128 - ink);
}

}  // namespace
}  // namespace quarn
