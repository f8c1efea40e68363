// Tests of the plans: the presses a plan gives as the piece moves, and which plans are tried.
#include "tools/bot/plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarn::bot {
namespace {

Field empty_field() {
    Field f;
    for (auto& row : f.cells) row.fill(' ');
    return f;
}

void put(Field& f, int col, int row, char c) { f.cells[row - kTop][col - kLeft] = c; }

// Follows a runner with a piece that moves as pressed (unless `wall_col` is in the way)
// and falls one row whenever the runner waits; returns the presses in order.
std::string follow(const Plan& plan, int wall_col = 0) {
    PlanRunner runner(plan);
    int col = kEntryCol, row = 5;
    std::string presses;
    for (int turn = 0; turn < 60 && row <= kBottom; ++turn) {
        auto p = runner.next(col, row);
        if (!p) {
            ++row;
            continue;
        }
        presses += press_name(*p);
        presses += ' ';
        const int to = *p == Press::Left ? col - 1 : *p == Press::Right ? col + 1 : col;
        if (to != wall_col) col = to;
        if (*p == Press::Down) break;
    }
    return presses;
}

TEST(PlanRunner, PressesInOrderAndSlidesOnlyAtItsRow) {
    EXPECT_EQ(follow({true, 12, 0, 0, false}), "Space Left Left Down ");
    EXPECT_EQ(follow({false, 16, 10, 18, true}), "Right Right Right Right Space ");
    // Nothing is pressed for the slide until the piece has fallen to its row.
    PlanRunner runner(Plan{false, 14, 10, 12, false});
    EXPECT_FALSE(runner.next(14, 9));
    EXPECT_EQ(runner.next(14, 10), Press::Left);
}

TEST(PlanRunner, GivesUpAMoveThatDoesNotMoveThePiece) {
    // A wall at column 12: the piece stops at 13 and the plan goes on with its drop.
    EXPECT_EQ(follow({false, 9, 0, 0, false}, 12), "Left Left Down ");
}

bool has(const std::vector<Plan>& plans, int col1, int slide_row, int col2, bool rise) {
    return std::any_of(plans.begin(), plans.end(), [&](const Plan& p) {
        return p.col1 == col1 && p.slide_row == slide_row && p.col2 == col2 && p.rise == rise;
    });
}

TEST(CandidatePlans, EveryOpenColumnWithAndWithoutTheComplement) {
    Field f = empty_field();
    put(f, 8, kTop, '$');  // column 8 is shut at the top
    const auto plans = candidate_plans(f);
    EXPECT_EQ(std::count_if(plans.begin(), plans.end(), [](const Plan& p) { return p.slide_row == 0; }), 24);
    EXPECT_FALSE(has(plans, 8, 0, 0, false));
    // Column 8 is still reached from the side, under the reflector.
    EXPECT_TRUE(std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.col2 == 8; }));
}

TEST(CandidatePlans, SlidesUnderOverhangsAndRisesOnlyToWhatARisingPieceBreaksOrTakes) {
    Field f = empty_field();
    put(f, 12, 15, '#');  // a block over column 12, open beside it
    put(f, 10, 15, '$');  // a reflector over column 10
    const auto plans = candidate_plans(f);
    // Column 13 is open: down it to row 16, then left under the block and up into it.
    EXPECT_TRUE(std::any_of(plans.begin(), plans.end(),
                            [](const Plan& p) { return p.col2 == 12 && p.rise && p.slide_row >= 16; }));
    EXPECT_FALSE(std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.col2 == 10 && p.rise; }));
    // Under the reflector a drop is still worth a try.
    EXPECT_TRUE(std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.col2 == 10 && !p.rise; }));
    // No slide into a column that is open above: the drop from the top does the same.
    EXPECT_FALSE(std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.slide_row != 0 && p.col2 == 16; }));
}

TEST(CandidatePlans, TakesABonusCellFromTheSide) {
    Field f = empty_field();
    put(f, 11, 18, '$');
    put(f, 11, 17, 'G');
    const auto plans = candidate_plans(f);
    EXPECT_TRUE(std::any_of(plans.begin(), plans.end(), [](const Plan& p) { return p.slide_row == 17 && p.col2 == 11; }));
}

}  // namespace
}  // namespace quarn::bot
