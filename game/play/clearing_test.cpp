// Tests of the clearing groups, the bonus cell "G" and the wipe on small crafted fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <string>
#include <vector>

#include "game/play/play_fixture.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

struct Cell {
    int col, row;
    char ch;
};

class ClearingTest : public testing::PlayTest {
protected:
    ClearingTest() {
        stage = 1;
        play_ended = 0;
        bullets = 50;
        // A stage digit far from the action keeps the stage from counting as cleared.
        column(20, 20, "9");
        cell_digit(20, 20) = 1;
    }
    void lay(const std::vector<Cell>& cells) {
        for (const Cell& c : cells) {
            column(static_cast<float>(c.col), static_cast<float>(c.row), std::string(1, c.ch));
            if (c.ch >= '1' && c.ch <= '9') cell_digit(c.col, c.row) = 1;
        }
    }
    void land() {
        call_sub(match_vertical);
        call_sub(match_horizontal);
    }
};

TEST_F(ClearingTest, GroupsClearInTableOrderAndNeverExclusively) {
    const struct {
        const char* name;
        float piece;
        std::vector<Cell> field;
        float score;
        std::vector<int> cues;
        float kind;
        std::vector<Cell> cleared;
    } cases[] = {
        {"3 on 7: V1", 3, {{14, 11, '7'}}, 10, {21}, 1, {{14, 10, '3'}, {14, 11, '7'}}},
        {"3 between 7s: H1 then H2", 3, {{13, 10, '7'}, {15, 10, '7'}}, 20, {21, 21}, 2,
         {{13, 10, '7'}, {15, 10, '7'}}},
        {"5 on 5, 4, 6: V1 then V3 over the cells of V1", 5, {{14, 11, '5'}, {14, 12, '4'}, {14, 13, '6'}}, 30,
         {21, 1}, 1, {{14, 11, '5'}, {14, 12, '4'}, {14, 13, '6'}}},
        {"complemented 0 counts 10: H3", 10, {{13, 10, '3'}, {15, 10, '7'}}, 20, {21}, 2,
         {{13, 10, '3'}, {15, 10, '7'}}},
        {"2 1 [4] 1 2: only the five-cell group", 4,
         {{12, 10, '2'}, {13, 10, '1'}, {15, 10, '1'}, {16, 10, '2'}}, 10, {3}, 2,
         {{12, 10, '2'}, {13, 10, '1'}, {15, 10, '1'}, {16, 10, '2'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Cell& cell : c.cleared) cell_digit(cell.col, cell.row) = 0;
        score = 0;
        cues();
        place_piece(14, 10, c.piece);
        lay(c.field);
        land();
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(cues(), c.cues);
        EXPECT_EQ(match_kind, c.kind);
        for (const Cell& at : c.cleared) {
            EXPECT_EQ(cell(at.col, at.row), ' ') << at.col << "," << at.row;
            EXPECT_EQ(cell_digit(at.col, at.row), 0) << at.col << "," << at.row;
        }
        EXPECT_EQ(row_text(22, 10, 20), std::string(20, ' '));  // the sum line is gone again
    }
    // The anchor digit stayed, so no clear test succeeded.
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(cell(20, 20), '9');
}

TEST_F(ClearingTest, AnAwardShowsTheScoreAndTheGainLog) {
    place_piece(14, 10, 3);
    lay({{14, 11, '7'}});
    land();
    EXPECT_EQ(row_text(3, 7, 10), "score: 10 ");
    EXPECT_EQ(row_text(7, 26, 8), " 10     ");
    EXPECT_EQ(gain_row, 7);
    EXPECT_EQ(last_gain, 10);
}

TEST_F(ClearingTest, ZeroesBlocksBonusCellsAndBlanksNeverCount) {
    // A complemented "0" counts 10, so any neighbour counted as 0 would make a sum of ten.
    for (char neighbour : std::string("0#G $*")) {
        SCOPED_TRACE(std::string("neighbour '") + neighbour + "'");
        score = 0;
        cues();
        place_piece(14, 10, 10);
        std::string two(2, neighbour);
        row_cells(12, 10, two + "0" + two);
        column(14, 11, std::string(3, neighbour));
        land();
        EXPECT_EQ(score, 0);
        EXPECT_EQ(match_kind, 0);
        for (int cue : cues()) EXPECT_TRUE(cue != 21 && cue != 1 && cue != 3) << cue;  // no group's cue
    }
}

TEST_F(ClearingTest, ABlankBelowNeverCountsWhateverTheLastLandingRead) {
    place_piece(14, 10, 3);
    lay({{14, 11, '7'}});
    land();
    ASSERT_EQ(score, 10);
    // Now a "3" over a gap above a "7": the gap must stop every vertical group.
    score = 0;
    place_piece(14, 10, 3);
    lay({{14, 12, '7'}});
    call_sub(match_vertical);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(cell(14, 12), '7');
}

class BonusCellTest : public ClearingTest {
protected:
    BonusCellTest() {
        stage = 3;
        stage_limit = 3;  // the wipe clears the last stage: the ending, which a key leaves
        unranked_play = 1;
        place_piece(14, 10, 4);
        lay({{15, 10, 'G'}, {9, 15, 'G'}, {14, 20, '5'}});
    }
};

TEST_F(BonusCellTest, OnlyTheLastBonusCellWipesTheField) {
    g_pickup(15, 10, 'G');
    EXPECT_EQ(score, 500);
    EXPECT_EQ(cues().front(), 3);
    EXPECT_EQ(g_state, 1);
    EXPECT_EQ(cell(15, 10), ' ');
    EXPECT_EQ(cell(9, 15), 'G');
    EXPECT_EQ(cell(14, 20), '5');

    platform.key_at(platform.now_us + 20'000'000, 'x');
    g_pickup(9, 15, 'G');
    // 500, the wipe's 1500, and the clear bonus of stage 3.
    EXPECT_EQ(score, 500 + 500 + 1500 + 90);
    // Collected, the wipe, the clear and the ending (the title display has cues of its own).
    std::vector<int> heard = cues();
    heard.resize(std::min<size_t>(heard.size(), 6));
    EXPECT_EQ(heard, (std::vector<int>{3, 17, 3, 16, 7, 13}));
    EXPECT_EQ(play_ended, 1);
}

// A stage file of one stage digit at the bottom of column 20 (code 0; every other cell
// empty, code 1), with its head number and check number.
void write_one_digit_stage(int number) {
    std::vector<int> items{1};
    for (int i = 0; i < 195; ++i) items.push_back(i == 194 ? 0 : 1);
    int check = 0;
    for (int item : items) check += item;
    items.push_back(check);
    char name[32];
    std::snprintf(name, sizeof name, "data/s%03d.oto", number);
    std::ofstream out(name, std::ios::binary);
    for (size_t i = 0; i < items.size(); ++i) out << items[i] << (i % 13 == 0 ? "\r\n" : ",");
}

TEST_F(BonusCellTest, TheNextStageIsPlayedNotWiped) {
    stage_limit = 4;
    write_one_digit_stage(4);
    g_pickup(15, 10, 'G');
    platform.key_at(platform.now_us + 20'000'000, 'x');
    g_pickup(9, 15, 'G');  // the last G: the wipe clears stage 3 and stage 4 starts
    ASSERT_EQ(stage, 4);
    ASSERT_EQ(play_ended, 0);
    EXPECT_EQ(g_state, 0);

    // Landings on stage 4, which holds no G, leave its digit standing.
    const float score_before = score;
    cues();
    for (int landing = 0; landing < 3; ++landing) call_sub(g_wipe);
    EXPECT_EQ(cues(), std::vector<int>{});
    EXPECT_EQ(score, score_before);
    EXPECT_EQ(cell(20, 20) >= '1' && cell(20, 20) <= '9', true);
    EXPECT_EQ(cell_digit(20, 20), 1);
}

TEST_F(BonusCellTest, APickupTurnsARisingPieceWithoutChangingTheFallDelay) {
    piece_dir = -1;
    fall_delay = 6;
    endurance_delay = 8;
    g_pickup(15, 10, 'G');
    EXPECT_EQ(piece_dir, 1);
    EXPECT_EQ(fall_delay, 6);
    EXPECT_EQ(endurance_delay, 6);
}

TEST_F(BonusCellTest, OtherCellsAreNoPickup) {
    for (char probe : std::string("#*$ 50")) {
        g_pickup(15, 10, static_cast<float>(probe));
        EXPECT_EQ(score, 0) << probe;
        EXPECT_EQ(cues(), std::vector<int>{}) << probe;
    }
}

TEST_F(ClearingTest, TheWipeWaitsForItsState) {
    for (float state : {0.0f, 3.0f}) {
        g_state = state;
        call_sub(g_wipe);
        EXPECT_EQ(cues(), std::vector<int>{}) << state;
        EXPECT_EQ(cell(20, 20), '9');
    }
}

}  // namespace
}  // namespace quarn::game
