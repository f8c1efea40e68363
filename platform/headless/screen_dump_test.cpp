// Tests of the screen dumps: the text and colour planes of a hand-made screen, unwritable files.
#include "platform/headless/screen_dump.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quarn::platform::headless {
namespace {

ScreenImage blank_screen() {
    ScreenImage screen;
    screen.cells.resize(screen.rows);
    for (CellRow& row : screen.cells) {
        row.chars.fill(32);
        row.colour.fill(7);
    }
    screen.bitmap.assign(static_cast<std::size_t>(screen.width_px()) * screen.height_px(), 0);
    return screen;
}

void put(CellRow& row, int column, std::uint8_t byte, std::uint8_t marker = kSingle) {
    row.chars[column] = byte;
    row.marker[column] = marker;
}

TEST(ScreenDumpTest, TextShowsEachCellAsItsCharacter) {
    ScreenImage screen = blank_screen();
    CellRow& row = screen.cells[0];
    put(row, 0, 'A');
    put(row, 1, 0x5C);                 // a backslash, not a yen sign
    put(row, 2, 0xB1);                 // half-width katakana a
    put(row, 3, 0x8A, kLead);          // 漢
    put(row, 4, 0xBF, kTrail);
    put(row, 5, 0x88, kLead);          // a lead byte whose trail never came
    put(row, 6, 'x');
    put(row, 7, 0x07);                 // a control byte
    put(row, 8, 0x40, kTrail);         // a trail byte without its lead
    put(row, 9, 0x80);                 // a byte that CP932 leaves undefined
    put(row, 10, 0x85, kLead);         // a pair without a character: one replacement
    put(row, 11, 0x40, kTrail);
    put(row, 79, 0x82, kLead);         // cut off by the end of the row
    put(screen.cells[23], 0, 0xDF);    // the last half-width katakana

    const std::string r = "\uFFFD";
    const std::string expected_first = "A\\ｱ漢" + r + "x" + r + r + r + r + std::string(67, ' ') + r + "\n";
    const std::string blank_line = std::string(80, ' ') + "\n";

    const std::string text = screen_text(screen);
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const std::string with_end = line + "\n";
        if (count == 0) EXPECT_EQ(with_end, expected_first);
        else if (count == 23) EXPECT_EQ(with_end, "ﾟ" + std::string(79, ' ') + "\n");
        else EXPECT_EQ(with_end, blank_line) << "row " << count;
        ++count;
    }
    EXPECT_EQ(count, 24);
    EXPECT_EQ(text.back(), '\n');
}

TEST(ScreenDumpTest, ColoursAreOneHexDigitACell) {
    ScreenImage screen = blank_screen();
    screen.cells[0].colour[0] = 0;
    screen.cells[0].colour[1] = 10;
    screen.cells[0].colour[2] = 15;
    screen.cells[23].colour[79] = 12;

    std::string expected;
    for (int r = 0; r < 24; ++r) expected += std::string(80, '7') + "\n";
    expected.replace(0, 3, "0af");
    expected[expected.size() - 2] = 'c';
    EXPECT_EQ(screen_colours(screen), expected);
}

TEST(ScreenDumpTest, EveryFileThatCannotBeWrittenIsNamed) {
    const ScreenImage screen = blank_screen();
    std::ostringstream errors;
    EXPECT_FALSE(write_screen_dump("/nonexistent-quarn-dir", "shot", screen, CellFont{}, errors));
    for (const char* file : {"/nonexistent-quarn-dir/shot.txt", "/nonexistent-quarn-dir/shot.col",
                             "/nonexistent-quarn-dir/shot.png"})
        EXPECT_NE(errors.str().find(file), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace quarn::platform::headless
