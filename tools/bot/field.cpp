// Reading the field off the screen, and the measures the bot judges a position by.
#include "tools/bot/field.h"

#include <deque>

#include "game/globals.h"

namespace quarn::bot {

Field read_field(const platform::ScreenImage& screen, int piece_col, int piece_row) {
    Field field;
    for (int row = kTop; row <= kBottom; ++row) {
        for (int col = kLeft; col <= kRight; ++col) {
            char c = static_cast<char>(screen.cells[static_cast<std::size_t>(row)].chars[static_cast<std::size_t>(col)]);
            if (col == piece_col && row == piece_row) c = ' ';
            field.cells[row - kTop][col - kLeft] = c;
            field.marks[row - kTop][col - kLeft] =
                Field::is_digit(c) && game::cell_digit(static_cast<float>(col), static_cast<float>(row)) == 1;
        }
    }
    return field;
}

namespace {

// The empty cells a piece can get to from above: falling, moving sideways (not in the
// bottom row) and rising through empty cells.
std::array<std::array<bool, kColumns>, kRows> reachable_cells(const Field& field) {
    std::array<std::array<bool, kColumns>, kRows> seen{};
    std::deque<std::pair<int, int>> todo;
    for (int col = kLeft; col <= kRight; ++col) {
        if (field.empty(col, kTop)) {
            seen[0][col - kLeft] = true;
            todo.emplace_back(col, kTop);
        }
    }
    while (!todo.empty()) {
        auto [col, row] = todo.front();
        todo.pop_front();
        const std::pair<int, int> next[] = {{col, row + 1}, {col, row - 1}, {col - 1, row}, {col + 1, row}};
        for (auto [c, r] : next) {
            if (!Field::inside(c, r) || !field.empty(c, r) || seen[r - kTop][c - kLeft]) continue;
            if (r == row && row == kBottom) continue;
            seen[r - kTop][c - kLeft] = true;
            todo.emplace_back(c, r);
        }
    }
    return seen;
}

}  // namespace

Features measure(const Field& field) {
    Features f;
    const auto seen = reachable_cells(field);
    auto reached = [&](int col, int row) { return Field::inside(col, row) && seen[row - kTop][col - kLeft]; };
    for (int row = kTop; row <= kBottom; ++row) {
        for (int col = kLeft; col <= kRight; ++col) {
            const char c = field.at(col, row);
            if (c == '#' || c == '*') ++f.blocks;
            if (!Field::is_digit(c) && c != '0') continue;
            if (field.mark(col, row)) {
                ++f.remaining;
                if (reached(col, row - 1) || reached(col - 1, row) || reached(col + 1, row)) ++f.reachable;
            } else {
                ++f.junk;
                if (field.mark(col, row + 1)) ++f.high_junk;
            }
        }
    }
    while (f.entry_depth < kRows && field.empty(kEntryCol, kTop + f.entry_depth)) ++f.entry_depth;
    return f;
}

std::uint64_t field_hash(const Field& field) {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& row : field.cells) {
        for (char c : row) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return h;
}

}  // namespace quarn::bot
