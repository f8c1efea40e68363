// Tests of scoring, the stage clear test, pause and game over.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/play/play_fixture.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

class ScoringTest : public testing::PlayTest {
protected:
    ScoringTest() {
        stage = 1;
        bullets = 50;
        unranked_play = 1;
    }
    void keep_stage_open() {
        column(20, 20, "9");
        cell_digit(20, 20) = 1;
    }
};

TEST_F(ScoringTest, TheGainLogCyclesOverRowsSixToSixteen) {
    gain_row = 15;
    for (float g : {10.0f, 20.0f, 1000.0f}) {
        gain = g;
        add_score();
    }
    EXPECT_EQ(score, 1030);
    EXPECT_EQ(row_text(3, 7, 12), "score: 1030 ");
    EXPECT_EQ(gain_row, 7);
    // Row 16, then round to row 6 and 7; earlier awards are redrawn dim.
    EXPECT_EQ(row_text(16, 26, 8), " 10     ");
    EXPECT_EQ(runtime.window.image.cells[16].colour[27], 1);
    EXPECT_EQ(row_text(6, 26, 8), " 20     ");
    EXPECT_EQ(runtime.window.image.cells[6].colour[27], 1);
    EXPECT_EQ(row_text(7, 26, 8), " 1000   ");
    EXPECT_EQ(runtime.window.image.cells[7].colour[27], 7);
}

TEST_F(ScoringTest, ClearingTheLastStageAddsItsBonusRecordsTheContinuePointAndEnds) {
    stage = 3;
    stage_limit = 3;
    score = 100;
    bullets = 12;
    digit_range = 10;
    column(10, 10, "5");  // a piece's digit: it has no mark and does not hold the stage
    platform.key_at(ms(20'000), 'x');
    stage_clear_check();
    EXPECT_EQ(resume_score, 190);
    EXPECT_EQ(resume_stage, 4);
    EXPECT_EQ(resume_bullets, 12);
    EXPECT_EQ(resume_digit_range, 10);
    EXPECT_EQ(score, 190);
    EXPECT_EQ(stage, 4);
    // The clear, then the ending (the title display that follows has cues of its own).
    std::vector<int> heard = cues();
    heard.resize(std::min<size_t>(heard.size(), 2));
    EXPECT_EQ(heard, (std::vector<int>{7, 13}));
    EXPECT_EQ(play_ended, 1);
}

TEST_F(ScoringTest, AClearTestDiscardsKeysTypedAheadAndRecountsTheMarks) {
    keep_stage_open();
    cell_digit(9, 9) = 1;  // a mark whose digit is gone
    for (char k : std::string("abc")) platform.events.push_back(platform::Event::character(static_cast<std::uint8_t>(k)));
    stage_clear_check();
    EXPECT_TRUE(inkey() == "");
    EXPECT_EQ(remaining_digits, 1);
    EXPECT_EQ(cell_digit(9, 9), 0);
    EXPECT_EQ(stage, 1);
}

TEST_F(ScoringTest, EnduranceNeverClearsEvenInThroughMode) {
    game_mode = 1;
    through_mode = 1;
    stage = 0;
    stage_clear_check();
    EXPECT_EQ(remaining_digits, 1);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(cues(), std::vector<int>{});
}

TEST_F(ScoringTest, APauseHoldsTheFallingPiece) {
    keep_stage_open();
    place_piece(14, 8, 4);
    fall_countdown = 0;
    platform.key_at(ms(100), 'p');
    platform.key_at(ms(5000), 'P');
    platform.key_at(ms(5100), 27);
    call_sub(tick_loop);
    EXPECT_EQ(piece_row, 8);  // 320 ms a row: without the pause it would have landed
    EXPECT_EQ(cues(), (std::vector<int>{5, 5}));
    EXPECT_EQ(row_text(22, 8, 20), std::string(20, ' '));
}

TEST_F(ScoringTest, GameOverNamesItsCauseAndAsksForARetry) {
    const struct {
        float bullets;
        char answer;
        const char* cause;
        float retry;
    } cases[] = {
        {0, 'n', " no bullet", 0},
        {-1, 'Y', " no bullet", 1},
        {4, 'y', " over flow", 1},
        {4, 'N', " over flow", 0},
    };
    for (const auto& c : cases) {
        play_ended = 0;
        bullets = c.bullets;
        place_piece(14, 6, 4);
        platform.key_at(ms(50), 'q');  // not an answer
        platform.key_at(ms(2500), static_cast<std::uint8_t>(c.answer));
        game_over();
        EXPECT_EQ(row_text(10, 8, 10), c.cause);
        EXPECT_EQ(row_text(12, 9, 11), " GAME OVER ");
        EXPECT_EQ(retry_requested, c.retry);
        EXPECT_EQ(play_ended, 1);
        EXPECT_EQ(cues(), (std::vector<int>{18, 30}));
    }
    // A second game over of the same play does nothing.
    game_over();
    EXPECT_EQ(cues(), std::vector<int>{});
}

TEST_F(ScoringTest, TheRetryQuestionBlinksItsGameOverAboutOnceASecond) {
    bullets = 3;
    place_piece(14, 6, 4);
    platform.key_at(ms(1500), 'n');
    game_over();
    // Shown at once in colour 3, switched to 6 after about a second.
    EXPECT_EQ(runtime.window.image.cells[12].colour[10], 6);
}

TEST_F(ScoringTest, ANewPlayDoesNotInheritAFastDrop) {
    // The last play ended while its piece was dropping fast; the new play's stage is missing,
    // which ends it right after its start with the message and Enter.
    fast_drop = 1;
    stage_limit = 50;
    platform.key_at(ms(100), 13);
    play_game();
    EXPECT_EQ(fast_drop, 0);
    EXPECT_EQ(play_ended, 1);
}

}  // namespace
}  // namespace quarn::game
