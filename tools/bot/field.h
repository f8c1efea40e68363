// What the bot sees of the field: the cells as the screen shows them and the stage's marks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace quarn::bot {

inline constexpr int kLeft = 8, kRight = 20, kTop = 6, kBottom = 20;
inline constexpr int kEntryCol = 14;
inline constexpr int kColumns = kRight - kLeft + 1, kRows = kBottom - kTop + 1;

struct Field {
    std::array<std::array<char, kColumns>, kRows> cells{};   // by row, then column
    std::array<std::array<bool, kColumns>, kRows> marks{};   // a stage digit still to clear

    static bool inside(int col, int row) { return col >= kLeft && col <= kRight && row >= kTop && row <= kBottom; }
    // Outside the field: open above it, walls at its sides and below.
    char at(int col, int row) const {
        if (col < kLeft || col > kRight || row > kBottom) return '|';
        if (row < kTop) return ' ';
        return cells[row - kTop][col - kLeft];
    }
    bool empty(int col, int row) const { return at(col, row) == ' '; }
    bool mark(int col, int row) const { return inside(col, row) && marks[row - kTop][col - kLeft]; }
    static bool is_digit(char c) { return c >= '1' && c <= '9'; }
};

// Reads the small view of the field from the screen, leaving out the falling piece at
// (piece_col, piece_row), and the stage's digit marks from the game.
Field read_field(const platform::ScreenImage& screen, int piece_col, int piece_row);

// The measures a position is judged by.
struct Features {
    int remaining = 0;    // stage digits left
    int junk = 0;         // pieces' digits lying on the field
    int reachable = 0;    // stage digits a piece can get next to
    int blocks = 0;       // blocks and star blocks
    int entry_depth = 0;  // free rows at the top of the entry column
    int high_junk = 0;    // pieces' digits lying on top of a stage digit
    // Of the ten piece values, how many (played as they come or complemented) would clear
    // a stage digit from some cell a piece can land on: the next pieces' chances.
    int values_covered = 0;
};

Features measure(const Field& field);

// A hash of the field's cells, for checking that two runs came out the same.
std::uint64_t field_hash(const Field& field);

}  // namespace quarn::bot
