// The key card over the terminal's cells: where the box lies, its text, and cut characters.
#include "platform/terminal/terminal_card.h"

#include <gtest/gtest.h>

#include "platform/paint/key_card.h"

namespace quarn::platform::terminal {
namespace {

TEST(TerminalCard, LaysAFramedBoxOfTheCardOverTheGridAndKeepsTheRest) {
    // A grid of full-width characters from column 1 on, so that both edges of the box
    // (columns 2 and 77) cut one in two.
    std::vector<CellLook> grid(std::size_t{80} * 24, CellLook{U'x', 1, 2, 0});
    for (int row = 0; row < 24; ++row)
        for (int column = 1; column + 1 < 80; column += 2) {
            grid[static_cast<std::size_t>(row * 80 + column)] = CellLook{U'字', 2, 3, 0};
            grid[static_cast<std::size_t>(row * 80 + column + 1)] = CellLook{U'\0', 1, 3, 0};
        }
    const auto& lines = key_card_lines(CardLanguage::Japanese);
    const std::vector<CellLook> card = with_key_card(grid, 80, lines);
    auto at = [&](int row, int column) { return card[static_cast<std::size_t>(row * 80 + column)]; };
    const int top = (24 - static_cast<int>(lines.size()) - 2) / 2;
    const int bottom = top + static_cast<int>(lines.size()) + 1;

    EXPECT_EQ(at(top, 2).glyph, U'┌');
    EXPECT_EQ(at(top, 77).glyph, U'┐');
    EXPECT_EQ(at(bottom, 2).glyph, U'└');
    EXPECT_EQ(at(top + 1, 77).glyph, U'│');
    EXPECT_EQ(at(top + 1, 2).back, 4);
    // Outside the box the grid stays, except the outer halves of the cut characters.
    EXPECT_EQ(at(top - 1, 1).glyph, U'字');
    EXPECT_EQ(at(top, 1).glyph, U' ');
    EXPECT_EQ(at(top, 1).width, 1);
    EXPECT_EQ(at(top, 78).glyph, U' ');
    EXPECT_EQ(at(bottom + 1, 1).glyph, U'字');
    EXPECT_EQ(at(top, 0).glyph, U'x');
    // The third line starts two cells in, full-width, its right halves empty.
    EXPECT_EQ(at(top + 3, 4).glyph, U'プ');
    EXPECT_EQ(at(top + 3, 4).width, 2);
    EXPECT_EQ(at(top + 3, 5).glyph, U'\0');
    EXPECT_EQ(at(top + 3, 4).text, 15);
    // Every full-width character keeps its empty right half, so the rows stay in line.
    for (std::size_t i = 0; i + 1 < card.size(); ++i)
        if (card[i].width == 2) {
            EXPECT_EQ(card[i + 1].glyph, U'\0') << i;
        }
}

}  // namespace
}  // namespace quarn::platform::terminal
