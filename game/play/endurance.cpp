// Endurance mode's work for each new piece: dots, speed-ups and row drops.
#include "game/play/endurance.h"

#include <cmath>

#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

constexpr float kDropRow = 7;  // the row below the field's top row

// INT(RND * span + base): every call draws the next random number.
float draw(float span, float base) { return std::floor(rnd(1) * span + base); }

bool g_on_field() {
    for (float row = field_top; row <= field_bottom; ++row) {
        for (float column = field_left; column <= field_right; ++column) {
            step();
            if (read_cell(column, row) == 'G') return true;
        }
    }
    return false;
}

void row_drop() {
    step(); play_cue(Cue::RowDrop);
    step(); color(7);
    for (float column = field_left; column <= field_right; ++column) {
        step(); cell_digit(column, kDropRow) = 1;
        step(); draw_cell(column, kDropRow, ">");
        step(); wait_ticks(4);
    }
    for (float column = field_left; column <= field_right; ++column) {
        step(); cell_digit(column, kDropRow) = 1;
        step(); color(draw(5, 2));
        step(); draw_cell(column, kDropRow, chr(48 + draw(9, 1)));
    }
    const float blocks = draw(2, 0);
    for (float n = 1; n <= blocks; ++n) {
        step(); const float column = 20 - draw(12, 0);
        step(); const float row = 6 + draw(7, 4);
        step(); color(4);
        step(); draw_cell(column, row, "#");
    }
    step(); const float g_chance = draw(3, 0);
    step(); const bool g_present = g_on_field();
    step(); g_state = g_present ? 1 : 0;
    if (g_chance == 1 && !g_present) {
        step(); g_state = 1;
        step(); const float column = 20 - draw(12, 0);
        step(); const float row = 6 + draw(5, 9);
        step(); play_cue(Cue::NewG);
        for (int t = 1; t <= 10; ++t) {
            step(); color(mod(static_cast<float>(t), 2) == 1 ? 0 : 6);
            step(); draw_cell(column, row, "G");
            step(); wait_ticks(10);
        }
    }
    step(); g_state = 3;
    step(); play_cue(Cue::CellFalls);
    step(); call_sub(settle_field);
}

}  // namespace

float endurance_speed_up(float delay) {
    delay -= 0.5f;
    return delay < 4 ? 10 : delay;
}

void endurance_tick() {
    step();
    if (game_mode == 0) return;
    // One dot inside the frame of each view; x, y, then the colour are drawn.
    { const float x = draw(136, 77); const float y = draw(326, 130); gdot(x, y, draw(16, 0), DotArea{76, 129, 213, 457}); }
    // The second dot's x (378-637 units) is the new piece's first countdown, unless a row
    // drop's settling pass replaces it.
    {
        const float x = draw(260, 378); const float y = draw(328, 133);
        gdot(x, y, draw(16, 0), DotArea{378, 132, 640, 461});
        fall_countdown = x;
    }
    step(); endurance_piece_count += 1;
    step();
    if (endurance_delay > 10 && piece_dir == 1) endurance_delay = 10;
    step();
    if (endurance_piece_count > 12) {
        step(); endurance_piece_count = 0;
        step(); endurance_delay = endurance_speed_up(endurance_delay);
        step(); const float drops = draw(3, 1);
        for (float n = 1; n <= drops; ++n) row_drop();
    }
}

}  // namespace quarn::game
