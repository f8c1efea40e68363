// Reading the field off the screen, and the measures the bot judges a position by.
#include "tools/bot/field.h"

#include <deque>
#include <vector>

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

int digit_value(char c) { return Field::is_digit(c) ? c - '0' : 0; }

// The sums a landing piece makes with the digits below it (one to three) and beside it
// (one or two each side), as a player reads the field: a group counts only when all its
// cells hold digits, and is worth knowing only when it holds a stage digit. Each such
// group asks for one piece value modulo ten; a piece of value v serves it as v or as its
// complement 10 - v.
int values_covered(const Field& field, const std::array<std::array<bool, kColumns>, kRows>& seen) {
    std::array<bool, 10> needed{};
    using Cells = std::vector<std::pair<int, int>>;
    for (int row = kTop; row <= kBottom; ++row) {
        for (int col = kLeft; col <= kRight; ++col) {
            if (!seen[row - kTop][col - kLeft]) continue;
            if (row < kBottom && field.empty(col, row + 1)) continue;  // not a resting place
            const Cells groups[] = {
                {{col, row + 1}}, {{col, row + 1}, {col, row + 2}}, {{col, row + 1}, {col, row + 2}, {col, row + 3}},
                {{col - 1, row}}, {{col + 1, row}}, {{col - 1, row}, {col + 1, row}},
                {{col - 1, row}, {col - 2, row}}, {{col - 2, row}, {col - 1, row}, {col + 1, row}},
                {{col + 1, row}, {col + 2, row}}, {{col - 1, row}, {col + 1, row}, {col + 2, row}},
                {{col - 2, row}, {col - 1, row}, {col + 1, row}, {col + 2, row}},
            };
            for (const Cells& group : groups) {
                int sum = 0;
                bool valid = true, stage = false;
                for (auto [c, r] : group) {
                    const int v = digit_value(field.at(c, r));
                    if (v == 0) valid = false;
                    sum += v;
                    stage = stage || field.mark(c, r);
                }
                if (valid && stage) needed[static_cast<std::size_t>((10 - sum % 10) % 10)] = true;
            }
        }
    }
    int covered = 0;
    for (int v = 0; v <= 9; ++v) {
        if (needed[static_cast<std::size_t>(v)] || needed[static_cast<std::size_t>((10 - v) % 10)]) ++covered;
    }
    return covered;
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
    f.values_covered = values_covered(field, seen);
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
