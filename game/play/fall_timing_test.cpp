// The falling piece on a machine where showing a frame and looking at the event queue cost
// time: rows keep their nominal period, every frame shown holds the piece, keys show at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/play/play_fixture.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

constexpr int kColumn = 14;

class FallTimingTest : public testing::PlayTest {
protected:
    struct Frame {
        std::uint64_t at_us;
        int piece_row;  // the row of the piece in the small view, -1 when no cell shows it
        int piece_col;
    };

    FallTimingTest() {
        stage = 1;
        bullets = 50;
        unranked_play = 1;
        column(20, 20, "9");  // a stage digit that keeps the stage from clearing
        cell_digit(20, 20) = 1;
        platform.present_cost_us = 3000;
        platform.poll_cost_us = 1000;
        platform.on_present = [this](const platform::ScreenImage& image, std::uint64_t at_us) {
            Frame frame{at_us, -1, -1};
            for (int col = 8; col <= 19; ++col) {
                for (int row = 6; row <= 20; ++row) {
                    if (image.cells[static_cast<size_t>(row)].chars[static_cast<size_t>(col)] == '4') {
                        frame.piece_row = row;
                        frame.piece_col = col;
                    }
                }
            }
            frames.push_back(frame);
        };
    }

    // Drops a "4" from the top row of an empty column and plays until Esc at `esc_us`.
    void fall(float speed_factor, std::uint64_t esc_us) {
        fall_speed_factor = speed_factor;
        fall_delay = 8;
        place_piece(kColumn, 6, 4);
        draw_cell(kColumn, 6, "4");
        fall_countdown = 0;
        const std::uint64_t start_us = platform.now_us;
        for (std::uint64_t t = esc_us; t < esc_us + 3'000'000; t += 50'000) platform.key_at(start_us + t, 27);
        call_sub(tick_loop);
        platform.timed.clear();
    }

    // When each new row of the piece was first shown.
    std::vector<std::uint64_t> row_changes() const {
        std::vector<std::uint64_t> at;
        int last = -1;
        for (const Frame& f : frames) {
            if (f.piece_row != last && f.piece_row != -1) at.push_back(f.at_us);
            if (f.piece_row != -1) last = f.piece_row;
        }
        return at;
    }

    std::vector<Frame> frames;
};

TEST_F(FallTimingTest, RowsKeepTheirPeriodAndNoFrameLacksThePiece) {
    for (float factor : {0.2f, 1.0f, 5.0f}) {
        SCOPED_TRACE(factor);
        frames.clear();
        const double period_us = 8 * factor * 10000 * 4;
        fall(factor, static_cast<std::uint64_t>(period_us * 6.5));
        const std::vector<std::uint64_t> changes = row_changes();
        ASSERT_GE(changes.size(), 6u);
        // From the first step on (the piece was put into its first row before play began).
        for (size_t i = 2; i < changes.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(changes[i] - changes[i - 1]), period_us, period_us / 100) << "row " << i;
        }
        for (const Frame& f : frames) EXPECT_NE(f.piece_row, -1) << "a frame at " << f.at_us << " us";
        for (int row = 6; row <= 20; ++row) column(kColumn, static_cast<float>(row), " ");
    }
}

TEST_F(FallTimingTest, AMoveShowsWithinAFrame) {
    fall_speed_factor = 1;
    fall_delay = 8;
    place_piece(kColumn, 8, 4);
    draw_cell(kColumn, 8, "4");
    fall_countdown = 1e9f;
    const std::uint64_t key_us = platform.now_us + 100'000;
    platform.key_at(key_us, platform::Key::Right);
    for (std::uint64_t t = 300'000; t < 3'000'000; t += 50'000) platform.key_at(key_us + t, 27);
    call_sub(tick_loop);
    platform.timed.clear();
    bool shown = false;
    for (const Frame& f : frames) {
        if (f.piece_col != kColumn + 1) continue;
        EXPECT_GE(f.at_us, key_us);
        EXPECT_LT(f.at_us - key_us, 16'667u);
        shown = true;
        break;
    }
    EXPECT_TRUE(shown);
    column(kColumn + 1, 8, " ");
}

}  // namespace
}  // namespace quarn::game
