// The text window: output and wrapping, double-byte placement, scrolling, separators,
// colours, positioning and reading cells back.
#include "runtime/console/text_screen.h"

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

class TextScreen : public RuntimeTest {
protected:
    const TextState& t() const { return runtime.window.text; }
    // Marker byte of the cell at col, row: single, lead or trail.
    int marker(int col, int row) const { return runtime.window.image.cells[static_cast<size_t>(row)].marker[static_cast<size_t>(col)]; }
};

TEST_F(TextScreen, EightyCharactersWrapToTheNextRow) {
    // The 80th advance passes the last column and wraps to row 1, column 0.
    write_text(std::string(80, 'x'));
    EXPECT_EQ(t().cursor_column, 0);
    EXPECT_EQ(t().cursor_row, 1);
    EXPECT_EQ(row_text(0), std::string(80, 'x'));
}

TEST_F(TextScreen, LineEndOnTheLastRowScrollsTheGrid) {
    locate(0, 0);
    print_str("top", Sep::End);
    locate(0, 23);
    // A line end from row 23 scrolls the grid. "bottom" moves to row 22, row 23 is blank, and row
    // 0's "top" is lost.
    print_str("bottom", Sep::End);
    EXPECT_EQ(t().cursor_row, 23);
    EXPECT_EQ(row_text(22, 0, 6), "bottom");
    EXPECT_EQ(row_text(23), std::string(80, ' '));
    EXPECT_NE(row_text(0, 0, 3), "top");
}

TEST_F(TextScreen, WritingPastTheLastCellScrollsAtOnce) {
    locate(0, 23);
    // The last advance wraps off row 23 and scrolls right away. The cursor stays on row 23 and the
    // text sits on row 22.
    write_text(std::string(80, 'y'));
    EXPECT_EQ(t().cursor_row, 23);
    EXPECT_EQ(t().cursor_column, 0);
    EXPECT_EQ(row_text(22), std::string(80, 'y'));
}

TEST_F(TextScreen, ScrolledRowIsClearedInTheCurrentColours) {
    color(3, std::nullopt, std::nullopt, 1);
    locate(0, 23);
    // An LF on the last row scrolls, and clear_row fills the new row with colour 3 and function 1.
    write_text("\n");
    const auto& cells = runtime.window.image.cells[23];
    EXPECT_EQ(cells.colour[5], 3);
    EXPECT_EQ(cells.function[5], 1);
}

TEST_F(TextScreen, DoubleByteCharacterIsNeverSplit) {
    const std::string kanji = SJ("字");
    locate(79, 3);
    // The lead would land on column 79: that cell is blanked, the pair goes to columns 0 and 1 of
    // row 4, and the cursor stops at 2.
    write_text(kanji);
    EXPECT_EQ(screen_char(79, 3, 0), ' ');
    EXPECT_EQ(marker(79, 3), platform::kSingle);
    EXPECT_EQ(screen_char(0, 4, 0), static_cast<std::uint8_t>(kanji[0]));
    EXPECT_EQ(screen_char(1, 4, 0), static_cast<std::uint8_t>(kanji[1]));
    EXPECT_EQ(marker(0, 4), platform::kLead);
    EXPECT_EQ(marker(1, 4), platform::kTrail);
    EXPECT_EQ(t().cursor_column, 2);
}

TEST_F(TextScreen, LeadByteEndingAnOutputWaitsForItsTrailByte) {
    const std::string kanji = SJ("字");
    locate(10, 2);
    write_text(kanji.substr(0, 1));
    // The cursor steps past the reserved cell at 10 without writing it.
    EXPECT_EQ(t().cursor_column, 11);
    EXPECT_EQ(screen_char(10, 2, 0), ' ');  // reserved, not yet written
    write_text(kanji.substr(1));
    EXPECT_EQ(screen_char(10, 2, 0), static_cast<std::uint8_t>(kanji[0]));
    EXPECT_EQ(screen_char(11, 2, 0), static_cast<std::uint8_t>(kanji[1]));
    EXPECT_EQ(marker(10, 2), platform::kLead);
    EXPECT_EQ(t().cursor_column, 12);

    // Output somewhere else drops the pending byte.
    locate(20, 2);
    write_text(kanji.substr(0, 1));
    locate(40, 2);
    // The cursor is at 41, not the pending column 21, so the held lead is dropped and cell 20
    // stays blank.
    write_text("A");
    EXPECT_EQ(screen_char(20, 2, 0), ' ');
    EXPECT_EQ(screen_char(40, 2, 0), 'A');
}

TEST_F(TextScreen, PrintItemThatDoesNotFitStartsANewRow) {
    struct Case { int column; int length; int want_row; int want_column; };
    const Case cases[] = {
        {75, 10, 1, 0},   // would not fit: starts the next row
        {0, 10, 0, 0},    // written in place
        {70, 10, 0, 70},  // exactly fits
        {71, 10, 1, 0},
    };
    // Traced: from 75, 5 columns are left for 10 bytes, so row 1. From 70, exactly 10 are left, so
    // the item stays in place. From 71, 9 are left, so row 1.
    for (const auto& c : cases) {
        cls();
        locate(c.column, 0);
        print_str(std::string(static_cast<size_t>(c.length), 'z'), Sep::Semicolon);
        EXPECT_EQ(screen_char(c.want_column, c.want_row, 0), 'z') << c.column;
    }
    // Blanks from tab and spc are exempt.
    cls();
    locate(75, 0);
    // Ten blanks from 75: 5 end row 0, and 5 on row 1 leave the cursor at column 5.
    print_blanks(spc_spaces(10), Sep::Semicolon);
    EXPECT_EQ(t().cursor_row, 1);
    EXPECT_EQ(t().cursor_column, 5);
}

TEST_F(TextScreen, Separators) {
    // "ab" leaves the cursor at 2, and the comma moves it to zone 14. "cd" reaches 16 and
    // Semicolon adds nothing. "ef" reaches 18 and End goes to row 1.
    print_str("ab", Sep::Comma);
    EXPECT_EQ(t().cursor_column, 14);
    print_str("cd", Sep::Semicolon);
    EXPECT_EQ(t().cursor_column, 16);
    print_str("ef", Sep::End);
    EXPECT_EQ(t().cursor_row, 1);
    EXPECT_EQ(t().cursor_column, 0);
    // From column 70 the next zone would leave fewer than 14 columns: a line end instead.
    locate(60, 5);
    // "x" leaves the cursor at 61, and the next zone, 70, leaves 10 columns, so a line end is
    // written.
    print_str("x", Sep::Comma);
    EXPECT_EQ(t().cursor_row, 6);
    EXPECT_EQ(t().cursor_column, 0);
}

TEST_F(TextScreen, TabAndSpc) {
    locate(5, 0);
    // From column 5, target 10 needs 5 blanks. From 20 the cursor is past the target, so a line
    // end comes first and then 10 blanks from column 0.
    EXPECT_EQ(tab_spaces(10), std::string(5, ' '));
    locate(20, 0);
    EXPECT_EQ(tab_spaces(10), std::string(10, ' '));  // past it: a line end first
    EXPECT_EQ(t().cursor_row, 1);
    locate(0, 2);
    // 85 modulo 80 columns is 5.
    EXPECT_EQ(tab_spaces(85), std::string(5, ' '));  // modulo the row width
    EXPECT_EQ(error_of([] { tab_spaces(256); }), 5);
    EXPECT_EQ(error_of([] { spc_spaces(256); }), 5);
    EXPECT_EQ(spc_spaces(3), "   ");
}

TEST_F(TextScreen, ArgumentsOutOfRangeAreError5AndChangeNothing) {
    locate(3, 4);
    color(6);
    EXPECT_EQ(error_of([] { locate(80, 0); }), 5);
    EXPECT_EQ(error_of([] { locate(0, 24); }), 5);
    EXPECT_EQ(error_of([] { locate(-1, 0); }), 5);
    EXPECT_EQ(error_of([] { locate(0, 0, 2); }), 5);
    EXPECT_EQ(error_of([] { color(16); }), 5);
    EXPECT_EQ(error_of([] { color(1, 16); }), 5);
    EXPECT_EQ(error_of([] { color(1, std::nullopt, std::nullopt, 2); }), 5);
    EXPECT_EQ(error_of([] { color(1, std::nullopt, std::nullopt, 6); }), 5);
    EXPECT_EQ(error_of([] { cls(6); }), 5);
    EXPECT_EQ(error_of([] { screen_char(0, 0, 2); }), 5);
    EXPECT_EQ(error_of([] { window_metric(4); }), 5);
    // Every rejected call above left the cursor and the colour set before them.
    EXPECT_EQ(t().cursor_column, 3);
    EXPECT_EQ(t().cursor_row, 4);
    EXPECT_EQ(t().foreground, 6);
    // The bottom-right cell is within range and accepted.
    locate(79, 23);
    EXPECT_EQ(t().cursor_column, 79);
}

TEST_F(TextScreen, ClsHomesTheCursorAndKeepsTheColours) {
    color(4, 2, std::nullopt, 1);
    locate(10, 10);
    write_text("abc");
    cls();
    EXPECT_EQ(t().cursor_column, 0);
    // Row 0 because the scroll region's top is 0.
    EXPECT_EQ(t().cursor_row, 0);
    EXPECT_EQ(t().foreground, 4);
    EXPECT_EQ(t().background, 2);
    EXPECT_EQ(screen_char(10, 10, 0), ' ');
    // The blank cell takes foreground 4 plus 8 for function 1 from clear_row.
    EXPECT_EQ(screen_char(10, 10, 1), 4 + 8);
    EXPECT_EQ(runtime.window.image.bitmap.front(), 0x000080u);  // dark blue background
}

TEST_F(TextScreen, ScreenCharReflectsEveryWritePath) {
    // The attribute byte: colour + 8 (function 1), 32 (4), 40 (5), + 64 on a lead byte.
    struct Case { int colour; int function; int want; };
    // Colour plus 0, 8, 32 or 40 for functions 0, 1, 4 and 5: 3 + 32 = 35, and 12 + 32 = 44.
    const Case cases[] = {{3, 0, 3}, {3, 1, 11}, {3, 4, 35}, {3, 5, 43}, {12, 4, 44}};
    int col = 0;
    for (const auto& c : cases) {
        color(c.colour, std::nullopt, std::nullopt, c.function);
        locate(col, 0);
        write_text("Q");
        EXPECT_EQ(screen_char(col, 0, 0), 'Q');
        EXPECT_EQ(screen_char(col, 0, 1), c.want) << c.colour << "/" << c.function;
        ++col;
    }
    color(7, std::nullopt, std::nullopt, 4);
    locate(0, 1);
    print_str(SJ("■"), Sep::Semicolon);
    EXPECT_EQ(screen_char(0, 1, 0), 0x81);
    EXPECT_EQ(screen_char(1, 1, 0), 0xA1);
    // The lead cell adds 64 to 7 + 32; the trail cell does not.
    EXPECT_EQ(screen_char(0, 1, 1), 7 + 32 + 64);
    EXPECT_EQ(screen_char(1, 1, 1), 7 + 32);
    // Bytes are not sign-extended; a blank cell is 32; outside the grid is 0.
    locate(0, 2);
    write_text("\xDF");
    EXPECT_EQ(screen_char(0, 2, 0), 0xDF);
    // An untouched cell holds the blank written by clear_row; the coordinates after it are all
    // outside the grid.
    EXPECT_EQ(screen_char(50, 20, 0), 32);
    EXPECT_EQ(screen_char(80, 0, 0), 0);
    EXPECT_EQ(screen_char(0, 24, 0), 0);
    EXPECT_EQ(screen_char(-1, 0, 0), 0);
}

TEST_F(TextScreen, CarriageReturnAndLineFeed) {
    locate(10, 5);
    // "ab" goes to columns 10 and 11, CR returns to column 0, and "c" overwrites it on row 5.
    write_text("ab\rc");
    EXPECT_EQ(screen_char(0, 5, 0), 'c');
    EXPECT_EQ(screen_char(11, 5, 0), 'b');
    // The cursor is at column 1 after "c"; LF moves to row 6 and keeps it there.
    write_text("\nd");
    EXPECT_EQ(screen_char(1, 6, 0), 'd');  // LF keeps the column
}

TEST_F(TextScreen, WindowMetricGivesTheGridEdges) {
    // Defaults of 80 x 8 and 24 x 16 pixels, minus one.
    EXPECT_EQ(window_metric(2), 639);
    EXPECT_EQ(window_metric(3), 383);
    EXPECT_EQ(window_metric(0), 0);
    EXPECT_EQ(window_metric(1), 0);
}

TEST_F(TextScreen, CaretFollowsTheCursorWhenSwitchedOn) {
    // Switch 1 shows the caret. After "ab" from column 4, it follows the cursor to column 6.
    locate(4, 7, 1);
    write_text("ab");
    EXPECT_TRUE(runtime.window.image.caret_shown);
    EXPECT_EQ(runtime.window.image.caret_column, 6);
    EXPECT_EQ(runtime.window.image.caret_row, 7);
    // Omitted column and row keep the cursor; only the caret is hidden.
    locate(std::nullopt, std::nullopt, 0);
    EXPECT_FALSE(runtime.window.image.caret_shown);
}

}  // namespace
}  // namespace quarn
