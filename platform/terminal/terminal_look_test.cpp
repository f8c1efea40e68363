// The terminal look of cells: nearest colours, the dominant graphics colour, glyphs.
#include "platform/terminal/terminal_look.h"

#include <gtest/gtest.h>

#include "base/cp932.h"
#include "base/palette.h"

namespace quarn::platform::terminal {
namespace {

constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kLightGrey = 7;
constexpr int kGrey = 8, kBrightRed = 9, kBrightGreen = 10, kBrightYellow = 11, kBrightBlue = 12;
constexpr int kBrightMagenta = 13, kBrightCyan = 14, kWhite = 15;

ScreenImage blank_screen() {
    ScreenImage s;
    s.cells.resize(static_cast<std::size_t>(s.rows));
    for (CellRow& row : s.cells) {
        row.chars.fill(' ');
        row.colour.fill(7);
        row.function.fill(4);
    }
    s.bitmap.assign(static_cast<std::size_t>(s.width_px() * s.height_px()), 0x000000);
    return s;
}

void fill(ScreenImage& s, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) s.bitmap[static_cast<std::size_t>(y * s.width_px() + x)] = colour;
    }
}

const CellLook& at(const std::vector<CellLook>& looks, int column, int row) {
    return looks[static_cast<std::size_t>(row * 80 + column)];
}

TEST(TerminalLook, MapsBothPalettesToTheSixteenColours) {
    const int foreground[16] = {kGrey, kBlue, kRed, kMagenta, kGreen, kCyan, kYellow, kLightGrey,
                                kBlack, kBrightBlue, kBrightRed, kBrightMagenta, kBrightGreen, kBrightCyan, kBrightYellow, kWhite};
    const int background[16] = {kBlack, kGrey, kBlue, kBrightBlue, kRed, kBrightRed, kMagenta, kBrightMagenta,
                                kGreen, kBrightGreen, kCyan, kBrightCyan, kYellow, kBrightYellow, kLightGrey, kWhite};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(nearest_colour(palette::kForeground[i]), foreground[i]) << "foreground " << i;
        EXPECT_EQ(nearest_colour(palette::kBackground[i]), background[i]) << "background " << i;
    }
    // Colours between them go to the nearest one.
    EXPECT_EQ(nearest_colour(0x101010), kBlack);
    EXPECT_EQ(nearest_colour(0xE0E0E0), kWhite);
    EXPECT_EQ(nearest_colour(0xF01010), kBrightRed);
}

TEST(TerminalLook, ResolvesTextColoursAndFunctions) {
    // Colour number, function, window background -> terminal text and back on black graphics.
    const struct {
        int colour, function, background, text, back;
    } cases[] = {
        {2, 4, 0, kBrightRed, kBlack},      // function 4 brightens: colour 2 is pure red
        {7, 4, 0, kWhite, kBlack},
        {0, 4, 0, kBlack, kBlack},          // black text, as the window draws it
        {2, 0, 0, kRed, kBlack},            // function 0: the dark palette entry
        {5, 5, 0, kBlack, kBrightCyan},     // bright reverse: text and back swapped
        {10, 0, 0, kBlack, kRed},           // above 7 with function 0: reverse of colour 2
        {10, 4, 3, kBrightBlue, kBrightRed},  // above 7 with function 4: bright reverse on the window background
        {7, 4, 3, kWhite, kBlack},          // transparent: the graphics (black here) show
    };
    for (const auto& c : cases) {
        ScreenImage s = blank_screen();
        s.background = static_cast<std::uint8_t>(c.background);
        s.cells[0].colour[0] = static_cast<std::uint8_t>(c.colour);
        s.cells[0].function[0] = static_cast<std::uint8_t>(c.function);
        s.cells[0].chars[0] = 'A';
        const CellLook look = at(look_of(s), 0, 0);
        EXPECT_EQ(look.glyph, U'A');
        EXPECT_EQ(look.text, c.text) << c.colour << "/" << c.function;
        EXPECT_EQ(look.back, c.back) << c.colour << "/" << c.function;
    }
}

TEST(TerminalLook, TakesTheColourCoveringMostOfACell) {
    ScreenImage s = blank_screen();
    fill(s, 16, 0, 39, 31, 0x000080);      // a filled box over cells 2-4 of rows 0-1
    fill(s, 16, 15, 39, 16, 0xFFFF00);     // a line two pixels high through it: too thin to win
    fill(s, 40, 0, 43, 15, 0xFF0000);      // cell 5: half red, half black: the first met wins
    fill(s, 48, 0, 52, 15, 0x00FF00);      // cell 6: 5 of 8 columns green
    fill(s, 56, 0, 63, 15, 0x010101);      // cell 7: twenty single pixels before its own colour
    for (int i = 0; i < 20; ++i) fill(s, 56 + i % 8, i / 8, 56 + i % 8, i / 8, static_cast<Rgb>(0x100000 + i));

    const struct {
        int column, row;
        Rgb expected;
    } cases[] = {
        {0, 0, 0x000000}, {2, 0, 0x000080}, {4, 1, 0x000080}, {5, 1, 0x000000},
        {5, 0, 0xFF0000}, {6, 0, 0x00FF00}, {7, 0, 0x010101},
    };
    for (const auto& c : cases) EXPECT_EQ(dominant_colour(s, c.column, c.row), c.expected) << c.column << "," << c.row;

    // Text keeps its colour over it; blanks show it.
    s.cells[0].chars[2] = 'x';
    const auto looks = look_of(s);
    EXPECT_EQ(at(looks, 2, 0).text, kWhite);
    EXPECT_EQ(at(looks, 2, 0).back, kBlue);
    EXPECT_EQ(at(looks, 3, 0).back, kBlue);
    EXPECT_EQ(at(looks, 6, 0).back, kBrightGreen);

    ScreenImage no_bitmap = blank_screen();
    no_bitmap.bitmap.clear();
    no_bitmap.background = 3;
    EXPECT_EQ(dominant_colour(no_bitmap, 0, 0), 0x0000FFu);
}

TEST(TerminalLook, GivesFullWidthCharactersBothCells) {
    ScreenImage s = blank_screen();
    const std::string ichi = cp932::from_utf8("一");
    CellRow& row = s.cells[0];
    row.chars[0] = static_cast<std::uint8_t>(ichi[0]);
    row.chars[1] = static_cast<std::uint8_t>(ichi[1]);
    row.marker[0] = kLead;
    row.marker[1] = kTrail;
    row.colour[0] = row.colour[1] = 2;
    row.chars[5] = static_cast<std::uint8_t>(ichi[0]);  // a lead byte without its trail
    row.marker[5] = kLead;
    row.chars[9] = 0x07;                                // a control byte stored as a character
    row.chars[10] = 0xB1;                               // half-width katakana
    const auto looks = look_of(s);
    EXPECT_EQ(at(looks, 0, 0).glyph, U'一');
    EXPECT_EQ(at(looks, 0, 0).width, 2);
    EXPECT_EQ(at(looks, 1, 0).glyph, 0u);
    EXPECT_EQ(at(looks, 1, 0).text, kBrightRed);
    EXPECT_EQ(at(looks, 5, 0).glyph, U'?');
    EXPECT_EQ(at(looks, 6, 0).glyph, U' ');
    EXPECT_EQ(at(looks, 9, 0).glyph, U' ');
    EXPECT_EQ(at(looks, 10, 0).glyph, U'ｱ');
    EXPECT_EQ(at(looks, 10, 0).width, 1);
}

// Marks the pixels of the rectangle as painted by a drawing after the text, as the
// runtime records them.
void draw_over(ScreenImage& s, int x0, int y0, int x1, int y1, Rgb colour) {
    s.drawn_over.resize(s.bitmap.size());
    s.covered.resize(static_cast<std::size_t>(s.columns * s.rows));
    fill(s, x0, y0, x1, y1, colour);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            s.drawn_over[static_cast<std::size_t>(y * s.width_px() + x)] = 1;
            ++s.covered[static_cast<std::size_t>((y / 16) * s.columns + x / 8)];
        }
}

void put(ScreenImage& s, int column, int row, const std::string& sj) {
    CellRow& cells = s.cells[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < sj.size(); ++i) {
        const auto c = static_cast<std::size_t>(column) + i;
        cells.chars[c] = static_cast<std::uint8_t>(sj[i]);
        cells.marker[c] = sj.size() == 2 ? (i == 0 ? kLead : kTrail) : kSingle;
    }
}

TEST(TerminalLook, ABoxOverMostOfACellHidesItsText) {
    ScreenImage s = blank_screen();
    put(s, 0, 0, "A");
    put(s, 1, 0, "B");
    put(s, 2, 0, "C");
    put(s, 10, 0, cp932::from_utf8("■"));
    draw_over(s, 0, 0, 7, 15, 0x00FF00);    // all of "A"
    draw_over(s, 8, 0, 15, 7, 0x00FF00);    // half of "B": the text still shows
    draw_over(s, 80, 0, 95, 12, 0x00FF00);  // most of the double-byte square
    fill(s, 16, 0, 23, 15, 0x00FF00);       // under "C", drawn before it was written
    const auto looks = look_of(s);
    EXPECT_EQ(at(looks, 0, 0).glyph, U' ');
    EXPECT_EQ(at(looks, 0, 0).back, kBrightGreen);
    EXPECT_EQ(at(looks, 1, 0).glyph, U'B');
    EXPECT_EQ(at(looks, 2, 0).glyph, U'C');
    EXPECT_EQ(at(looks, 2, 0).back, kBrightGreen);
    EXPECT_EQ(at(looks, 10, 0).glyph, U' ');
    EXPECT_EQ(at(looks, 10, 0).back, kBrightGreen);
    EXPECT_EQ(at(looks, 11, 0).glyph, U' ');
    EXPECT_EQ(at(looks, 11, 0).back, kBrightGreen);
}

}  // namespace
}  // namespace quarn::platform::terminal
