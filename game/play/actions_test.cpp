// Tests of the tick loop's keys and collisions and of the bullet display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/play_fixture.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

using platform::Key;

class ActionsTest : public testing::PlayTest {
protected:
    ActionsTest() {
        stage = 1;
        bullets = 50;
        unranked_play = 1;
        column(20, 20, "9");  // a stage digit that keeps the stage from clearing
        cell_digit(20, 20) = 1;
    }
    // Plays until the player leaves with Esc from `esc_ms` on (pressed again every 50 ms:
    // an Esc typed while a landing is shown is discarded with the other keys typed ahead).
    void play_until_esc(std::uint64_t esc_ms) {
        for (std::uint64_t t = esc_ms; t < esc_ms + 3000; t += 50) platform.key_at(ms(t), 27);
        call_sub(tick_loop);
        platform.timed.clear();
        while (inkey() != "") {
        }
    }
};

TEST_F(ActionsTest, BulletsShowTheirColourAndCues) {
    const struct {
        float shown;
        std::vector<int> cues;
        int colour;
    } cases[] = {
        {20, {}, 7},
        {19, {5}, 6},
        {9, {5, 6}, 2},
        {0, {5, 6}, 2},
    };
    for (const auto& c : cases) {
        bullets = c.shown + 1;
        show_bullets();
        EXPECT_EQ(cues(), c.cues) << c.shown;
        const std::string shown = "bullet: " + std::to_string(static_cast<int>(c.shown)) + " ";
        EXPECT_EQ(row_text(4, 7, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(runtime.window.image.cells[4].colour[15], c.colour) << c.shown;
        EXPECT_EQ(play_ended, 0);
    }
}

TEST_F(ActionsTest, NoBulletLeftEndsThePlayWithItsRetryQuestion) {
    bullets = 0;
    platform.key_at(ms(3000), 'y');
    show_bullets();
    EXPECT_EQ(row_text(4, 7, 16), "bullet:<<empty>>");
    EXPECT_EQ(runtime.window.image.cells[4].colour[14], 2);
    EXPECT_EQ(row_text(10, 8, 10), " no bullet");
    EXPECT_EQ(row_text(12, 9, 11), " GAME OVER ");
    EXPECT_EQ(row_text(13, 8, 12), "retry? (y/n)");
    EXPECT_EQ(cues(), (std::vector<int>{18, 30}));
    EXPECT_EQ(play_ended, 1);
    EXPECT_EQ(retry_requested, 1);
}

TEST_F(ActionsTest, ARisingPieceHitsWhatIsAboveIt) {
    const struct {
        char above;
        float score;
        int first_cue;
    } cases[] = {
        {'#', 1000, 15},
        {'*', 1000, 15},
        {'$', 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.above));
        score = 0;
        cues();
        place_piece(14, 12, 4);
        piece_dir = -1;
        fall_countdown = 1;
        column(14, 11, std::string(1, c.above));
        play_until_esc(300);  // before the next piece can reach the hit cell
        EXPECT_EQ(score, c.score);
        std::vector<int> heard = cues();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), c.first_cue);
        if (c.above == '#') {
            EXPECT_EQ(cell(14, 11), ' ');
        }
        if (c.above == '$') {
            EXPECT_EQ(cell(14, 11), '$');
        }
        if (c.above == '*') {
            // The star became a digit, which then fell with the next settling pass; it has
            // no mark, so it does not hold the stage up.
            int digits = 0;
            for (int row = 11; row <= 20; ++row) {
                if (cell(14, row) >= '1' && cell(14, row) <= '9') {
                    ++digits;
                    EXPECT_EQ(cell_digit(14, row), 0);
                }
            }
            EXPECT_EQ(digits, 1);
        }
        // Clean the column for the next case.
        for (int row = 6; row <= 20; ++row) column(14, static_cast<float>(row), " ");
        piece_dir = 1;
        fall_delay = 8;
    }
}

TEST_F(ActionsTest, SideKeysStopAtBlocksAndDigits) {
    const struct {
        Key key;
        char beside;
        float col;
    } cases[] = {
        {Key::Right, ' ', 15}, {Key::Left, ' ', 13}, {Key::Right, '#', 14},
        {Key::Left, '*', 14},  {Key::Right, '$', 14}, {Key::Left, '5', 14},
    };
    for (const auto& c : cases) {
        place_piece(14, 8, 4);
        fall_countdown = 1e9f;
        float side = c.key == Key::Right ? 15.0f : 13.0f;
        column(side, 8, std::string(1, c.beside));
        platform.key_at(ms(10), c.key);
        play_until_esc(50);
        EXPECT_EQ(piece_col, c.col) << int(c.key) << " " << c.beside;
        EXPECT_EQ(cell(static_cast<int>(c.col), 8), '4') << int(c.key) << " " << c.beside;
        EXPECT_EQ(cell(static_cast<int>(side), 8), c.col == side ? '4' : c.beside);
        column(side, 8, " ");
        column(14, 8, " ");
    }
}

TEST_F(ActionsTest, SpaceTwiceRestoresTheDigitAndTheDelay) {
    const struct {
        float value;
        const char* once;
        float once_value;
    } cases[] = {{3, "7", 7}, {0, "0", 10}, {5, "5", 5}};
    for (const auto& c : cases) {
        place_piece(14, 8, c.value);
        fall_countdown = 1e9f;
        fall_delay = 8;
        piece_dir = 1;
        cues();
        platform.key_at(ms(10), ' ');
        play_until_esc(400);
        EXPECT_EQ(std::string(piece_text.bytes()), c.once);
        EXPECT_EQ(piece_queue(0), c.once_value);
        EXPECT_EQ(piece_dir, -1);
        EXPECT_EQ(fall_delay, 10);
        platform.key_at(ms(10), ' ');
        play_until_esc(400);
        EXPECT_EQ(std::string(piece_text.bytes()), right(str(c.value), 1).bytes());
        EXPECT_EQ(piece_dir, 1);
        EXPECT_EQ(fall_delay, 8);
        EXPECT_EQ(cues(), (std::vector<int>{2, 2}));
        column(14, 8, " ");
    }
}

TEST_F(ActionsTest, ThePieceStepsOnlyWhenItsTimeHasRun) {
    // Fall delay 8 at factor 1: 80,000 units of 4 us, 320 ms a row.
    place_piece(14, 8, 4);
    fall_countdown = 0;
    play_until_esc(1000);
    EXPECT_EQ(piece_row, 11);  // three full steps in one second
    EXPECT_EQ(cell(14, 11), '4');
}

}  // namespace
}  // namespace quarn::game
