// The playfield: both views of a cell, the settling pass with its marks, conversions,
// sounds and waits, the next piece, and the fall countdown.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/globals.h"
#include "game/routines.h"
#include "base/palette.h"
#include "runtime/console/sound.h"
#include "tests/support/runtime_fixture.h"

namespace quarn::game {
namespace {

class PlayfieldTest : public testing::RuntimeTest {
protected:
    PlayfieldTest() {
        init_globals();
        sound_object = 0;
        sound_open(&sound_object);
        sound_on = 1;
    }
    ~PlayfieldTest() override { sound_object = 0; }

    // Puts a column of cells, top to bottom from `top_row`, into the field.
    void put_column(float column, float top_row, const std::string& cells) {
        for (size_t i = 0; i < cells.size(); ++i)
            draw_cell(column, top_row + static_cast<float>(i), std::string(1, cells[i]));
    }
    std::string column_text(float column, float top_row, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += static_cast<char>(read_cell(column, top_row + static_cast<float>(i)));
        return out;
    }
    // The wide view's two bytes for the field cell (column, row).
    std::string wide_cell(int column, int row) { return row_text(row, 2 * column - 8 + 30, 2); }
    int count_of(const std::string& command) {
        int n = 0;
        for (const auto& c : platform.sound_commands) n += c == command;
        return n;
    }
};

TEST_F(PlayfieldTest, StageScreenDotsDrawXThenYThenColourScaled) {
    scale_x = 640.0f / 800;
    scale_y = 384.0f / 528;
    stage = 0;
    const std::uint32_t seed = runtime.random_seed;
    draw_stage_screen();
    EXPECT_EQ(runtime.random_seed, seed) << "stage 0 draws no dots";

    stage = 2;
    draw_stage_screen();
    // Replay the generator: the last dot drawn at a pixel is the one that shows.
    const std::uint32_t after = runtime.random_seed;
    runtime.random_seed = seed;
    std::map<std::pair<int, int>, int> dots;
    // Drawn on the design grid, then scaled and rounded as the corners of boxes are; where
    // that would put a dot on a line that it lies inside of (pixel `low` or `high`), it
    // stays one pixel inside.
    auto draw = [&](int count, float x_range, float x_from, int x_high, float y_range, float y_from, int y_low,
                    int y_high) {
        for (int n = 0; n < count; ++n) {
            const float x = std::floor(rnd(1) * x_range + x_from);
            const float y = std::floor(rnd(1) * y_range + y_from);
            const int px = std::min(static_cast<int>(std::round(x * scale_x)), x_high - 1);
            const int py = std::clamp(static_cast<int>(std::round(y * scale_y)), y_low + 1, y_high - 1);
            dots[{px, py}] = static_cast<int>(std::floor(rnd(1) * 16));
        }
    };
    // The small view's frame ends at pixel 170 and 332, the bar of its top row at 111; the
    // wide view's frame at 512 and 335, its bar at 113.
    draw(40, 134, 79, 170, 303, 153, 111, 332);
    draw(80, 260, 378, 512, 305, 156, 113, 335);
    EXPECT_EQ(runtime.random_seed, after);
    const auto& image = runtime.window.image;
    for (const auto& [at, colour] : dots) {
        // Inside the inner frame of the small view (pixels 61-170, 94-332) or of the wide
        // view (302-512, 96-335): the backgrounds of the field. The wide view's dots start
        // on its left line, as they do on the design grid.
        const bool small = at.first > 61 && at.first < 170 && at.second > 94 && at.second < 332;
        const bool wide = at.first >= 302 && at.first < 512 && at.second > 96 && at.second < 335;
        EXPECT_TRUE(small || wide) << at.first << "," << at.second;
        EXPECT_EQ(image.bitmap[static_cast<size_t>(at.second * image.width_px() + at.first)],
                  palette::kBackground[colour])
            << at.first << "," << at.second;
    }
    EXPECT_EQ(row_text(2, 7, 9), "stage: 2 ");
    EXPECT_EQ(row_text(3, 7, 9), "score: 0 ");
}

TEST_F(PlayfieldTest, DrawCellShowsBothViews) {
    const struct {
        const char* text;
        const char* wide_utf8;
    } cases[] = {{"7", "７"}, {" ", "　"}, {"#", "＃"}, {"$", "＄"}, {"G", "Ｇ"}};
    for (const auto& c : cases) {
        draw_cell(20, 6, c.text);
        EXPECT_EQ(read_cell(20, 6), static_cast<unsigned char>(c.text[0]));
        EXPECT_EQ(wide_cell(20, 6), cp932::from_utf8(c.wide_utf8)) << c.text;
    }
}

TEST_F(PlayfieldTest, LooseDigitsFallWithTheirMarksAndWait) {
    const struct {
        float mode;
        std::uint64_t waited_us;  // two steps and the final test
    } cases[] = {{0, 60000}, {3, 60000}, {1, 30000}};
    for (const auto& c : cases) {
        cls();
        for (float row = 6; row <= 20; ++row) cell_digit(10, row) = 0;
        game_mode = c.mode;
        put_column(10, 17, "7  3");
        cell_digit(10, 17) = 1;
        const std::uint64_t before = platform.now_us;
        settle_field();
        EXPECT_EQ(column_text(10, 17, 4), "  73") << "mode " << c.mode;
        EXPECT_EQ(wide_cell(10, 19), cp932::from_utf8("７"));
        EXPECT_EQ(wide_cell(10, 17), cp932::from_utf8("　"));
        EXPECT_EQ(cell_digit(10, 17), 0);
        EXPECT_EQ(cell_digit(10, 19), 1);
        EXPECT_EQ(platform.now_us - before, c.waited_us) << "mode " << c.mode;
    }
}

TEST_F(PlayfieldTest, FixedCellsHoldWhatRestsOnThem) {
    // Each column: a digit on a fixed cell, a blank, and a digit under the fixed cell that
    // falls away from it to the bottom.
    const char fixed[] = {'G', '$', '*', '#'};
    for (int i = 0; i < 4; ++i) put_column(static_cast<float>(8 + i), 16, std::string{'5', fixed[i], '4', ' ', ' '});
    settle_field();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(column_text(static_cast<float>(8 + i), 16, 5), (std::string{'5', fixed[i], ' ', ' ', '4'})) << fixed[i];
}

TEST_F(PlayfieldTest, LandedZeroBecomesABlockOnlyInPlay) {
    const struct {
        float mode;
        const char* column;   // rows 18-20 after the pass
        int block_cues;
    } cases[] = {
        {0, "#  ", 1},  // puzzle play: the zero turns into a block and stays
        {3, "  0", 0},  // setting up a stage: the zero falls like a digit
        {1, "  0", 0},  // endurance
    };
    for (const auto& c : cases) {
        cls();
        platform.sound_commands.clear();
        game_mode = c.mode;
        put_column(12, 18, "0  ");
        settle_field();
        EXPECT_EQ(column_text(12, 18, 3), c.column) << "mode " << c.mode;
        EXPECT_EQ(count_of("play data\\se04.wav"), c.block_cues) << "mode " << c.mode;
    }
    game_mode = 0;
    cls();
    put_column(12, 18, "0");
    settle_field();
    EXPECT_EQ(wide_cell(12, 18), cp932::from_utf8("＃"));
}

TEST_F(PlayfieldTest, ZeroFallingPastRowTenBecomesAStarAndStops) {
    game_mode = 1;
    put_column(9, 8, "0");
    settle_field();
    EXPECT_EQ(column_text(9, 8, 13), "   *         ");
    EXPECT_EQ(wide_cell(9, 11), cp932::from_utf8("＊"));
}

TEST_F(PlayfieldTest, FallingSoundOnceInSixtyTwoSteps) {
    // Five digits from the top row each fall 14 rows: 70 steps, the cue on steps 1 and 63.
    game_mode = 1;
    for (float column = 8; column <= 12; ++column) put_column(column, 6, "9");
    settle_field();
    EXPECT_EQ(count_of("play data\\se09.wav"), 2);
    EXPECT_EQ(falling_sound_counter, 70 - 62);
}

TEST_F(PlayfieldTest, NextPieceTakesTheQueueAndShowsTheNext) {
    digit_range = 10;
    bullets = 10;  // enough that taking one does not end the play
    piece_queue(0) = 3;
    piece_queue(1) = 8;
    prev_col = 14;
    prev_row = 9;
    draw_cell(14, 9, "3");
    next_piece();
    EXPECT_EQ(std::string_view(piece_text), "8");
    EXPECT_EQ(piece_queue(0), 8);
    EXPECT_GE(piece_queue(1), 0);
    EXPECT_LE(piece_queue(1), 9);
    EXPECT_EQ(read_cell(14, 9), ' ') << "the old piece's cell is cleared";
    EXPECT_EQ(piece_col, 14);
    EXPECT_EQ(piece_row, 5);
    const std::string next(1, static_cast<char>('0' + static_cast<int>(piece_queue(1))));
    EXPECT_EQ(row_text(5, 7, 6), "next:" + next);
    // The wide form of a digit d is the two bytes 0x82, 0x4F + d.
    EXPECT_EQ(row_text(4, 38, 7), "next:" + std::string("\x82") + static_cast<char>(0x4F + (next[0] - '0')));
}

TEST_F(PlayfieldTest, NewPieceStartsWithTheCountItsSetUpLeft) {
    // Not a full reload: the piece drops into the top row almost at once.
    const struct {
        float mode, piece_count;
        float low, high;
    } cases[] = {
        {0, 0, 21, 21},     // puzzle: the settling pass's counter
        {1, 0, 378, 637},   // endurance: the second dot's x
        {1, 12, 21, 21},    // endurance with a row drop: its settling pass again
    };
    for (const auto& c : cases) {
        cls();
        game_mode = c.mode;
        endurance_piece_count = c.piece_count;
        digit_range = 10;
        bullets = 10;
        fall_countdown = 80000;
        next_piece();
        EXPECT_GE(fall_countdown, c.low) << "mode " << c.mode << ", piece count " << c.piece_count;
        EXPECT_LE(fall_countdown, c.high) << "mode " << c.mode << ", piece count " << c.piece_count;
        EXPECT_EQ(fall_countdown, std::floor(fall_countdown));
    }
}

TEST_F(PlayfieldTest, NextValueAboveNineIsZero) {
    digit_range = 10;
    std::vector<int> seen(10, 0);
    for (int i = 0; i < 500; ++i) {
        const float v = next_value();
        ASSERT_TRUE(v >= 0 && v <= 9) << v;
        ++seen[static_cast<size_t>(v)];
    }
    for (int v = 0; v <= 9; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
}

TEST_F(PlayfieldTest, FallCountdownReload) {
    const struct {
        float mode, fall_factor, endurance, fast;
        float units;
    } cases[] = {
        {0, 0.2f, 8, 0, 16000}, {0, 1, 8, 0, 80000}, {0, 5, 8, 0, 400000},
        {1, 5, 6.5f, 0, 65000},  // endurance ignores the multiplier
        {0, 1, 8, 1, 200},       {1, 1, 8, 1, 200},
    };
    for (const auto& c : cases) {
        game_mode = c.mode;
        fall_delay = 8;
        fall_speed_factor = c.fall_factor;
        endurance_delay = c.endurance;
        fast_drop = c.fast;
        reload_fall_countdown();
        EXPECT_FLOAT_EQ(fall_countdown, c.units) << c.mode << " " << c.fall_factor << " " << c.fast;
    }
}

}  // namespace
}  // namespace quarn::game
