// The playfield: the stage screen, the two views of the field, pieces and settling.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"
#include "runtime/statements.h"

namespace quarn::game {
namespace {

float int_part(float value) { return static_cast<float>(int_floor(value)); }

// The wide view shows the field's cell at this column, in full-width form.
float wide_column(float column) { return 2 * column - 8 + wide_view_left; }

}  // namespace

// Design coordinates are scaled to pixels by scale_x and scale_y; unlike gbox_ring, the corners
// are not rounded here.
void gbox(float x1, float y1, float x2, float y2, float colour) {
    step(); draw_box(x1 * scale_x, y1 * scale_y, x2 * scale_x, y2 * scale_y, colour);
}
// Rounds the scaled inner corners before moving each side out by ring pixels, so rings 0, 1 and 2
// nest one pixel apart at any scale.
void gbox_ring(const DesignBox& inner, float ring, float colour) {
    step(); draw_box(std::round(inner.x1 * scale_x) - ring, std::round(inner.y1 * scale_y) - ring,
                     std::round(inner.x2 * scale_x) + ring, std::round(inner.y2 * scale_y) + ring, colour);
}
void gfill(float x1, float y1, float x2, float y2, float colour) {
    step(); fill_box(x1 * scale_x, y1 * scale_y, x2 * scale_x, y2 * scale_y, colour);
}
void gline(float x1, float y1, float x2, float y2, float colour, float pen_style) {
    step(); draw_line(x1 * scale_x, y1 * scale_y, x2 * scale_x, y2 * scale_y, colour, pen_style);
}
void gdot(float x, float y, float colour, const DotArea& area) {
    auto between = [](float unit, float scale, float low_line, float high_line) {
        float pixel = std::round(unit * scale);
        if (unit > low_line) pixel = std::max(pixel, std::round(low_line * scale) + 1);
        if (unit < high_line) pixel = std::min(pixel, std::round(high_line * scale) - 1);
        return pixel;
    };
    step(); pset(between(x, scale_x, area.left_line, area.right_line), between(y, scale_y, area.top_line, area.bottom_line),
                 colour);
}
void gfill_inside(float x1, float y1, float x2, float y2, float colour) {
    // The lines are at x1 - 1, x2 + 1, y1 - 1 and y2 + 1, rounded as the drawing rounds them.
    auto after = [](float line, float scale) { return std::round(line * scale) + 1; };
    auto before = [](float line, float scale) { return std::round(line * scale) - 1; };
    step(); fill_box(after(x1 - 1, scale_x), after(y1 - 1, scale_y), before(x2 + 1, scale_x), before(y2 + 1, scale_y),
                     colour);
}

void put_title_pieces() {
    step(); color(2); put(SJ("■ "));
    step(); color(6); put(SJ("ヨ "));
    step(); color(5); put(SJ("ミ "));
    step(); color(4); put(SJ("ト "));
    step(); color(3); put(SJ("ネ "));
    step(); color(1); put(SJ("■"));
}

// Redraws the whole screen. The dot counts grow with the stage: stage * 20 in the small view and
// stage * 40 in the wide one.
void draw_stage_screen() {
    step(); cls();
    gbox_ring(kPanelFrame, 0, 12);
    gbox_ring(kSmallViewFrame, 0, 10);
    gbox_ring(kSmallViewFrame, 1, 10);
    gbox_ring(kWideViewFrame, 0, 10);
    gbox_ring(kWideViewFrame, 1, 10);
    for (float x = 80; x <= 200; x += 20) gfill(x, 133, x + 9, 455, 2);
    for (float x = 380; x <= 620; x += 40) gfill(x, 134, x + 16, 458, 2);
    // The combo indicator; its lamps are lit by the clearing.
    gbox(500, 10, 520, 110, 2);
    gbox(460, 30, 560, 50, 2);
    gbox(500, 70, 520, 90, 2);
    gbox(480, 30, 540, 50, 2);
    gfill(500, 30, 520, 50, 2);
    gfill(78, 131, 212, 152, 1);
    gfill(380, 134, 638, 155, 1);
    if (game_mode == 1) {
        // Dotted: every other pixel, from the first.
        gline(77, 264, 212, 264, 1, 2);
        gline(379, 264, 639, 264, 1, 2);
    }
    // The dots scatter over the two views below their top rows' bars; each draws x, then y,
    // then its colour.
    for (float n = 1; n <= stage * 20; ++n) {
        step(); float x = int_part(rnd(1) * 134 + 79);
        step(); float y = int_part(rnd(1) * 303 + 153);
        gdot(x, y, int_part(rnd(1) * 16), DotArea{76, 152, 213, 457});
    }
    for (float n = 1; n <= stage * 40; ++n) {
        step(); float x = int_part(rnd(1) * 260 + 378);
        step(); float y = int_part(rnd(1) * 305 + 156);
        gdot(x, y, int_part(rnd(1) * 16), DotArea{378, 155, 640, 461});
    }
    step(); locate(6, 1);
    put_title_pieces();
    step(); color(7);
    step(); locate(7, 2);
    step(); print("stage:", stage);
    step(); locate(7, 3);
    step(); print("score:", score);
}

// Each field cell is written twice in the current colour: in the small view at column, and in the
// wide view at 2 * column - 8 + wide_view_left, so column 14 lands at wide_view_left + 20.
void draw_cell(float column, float row, std::string_view text) {
    // The text may point into the string space, which the printing can move: keep a copy.
    const std::string bytes(text);
    step(); locate(column, row);
    step(); put(bytes);
    step(); locate(wide_column(column), row);
    step(); put(fullwidth(bytes));
}

// Only the small view is read; it holds the character codes that the rules test, with 32 for a
// blank.
float read_cell(float column, float row) {
    step(); return screen_char(column, row, 0.0f);
}

// The random colour is drawn for every cell even when a block (4) or a G (6) overrides it, so the
// random sequence advances once per cell.
void draw_field_from_layout() {
    for (float col = field_left; col <= field_right; ++col) {
        for (float row = field_top; row <= field_bottom; ++row) {
            Str text;
            step(); text = cell_text(col, row);
            step(); float colour = int_part(rnd(1) * 5 + 2);
            if (text == "#" || text == "*" || text == "$") { step(); colour = 4; }
            if (text == "G") { step(); colour = 6; }
            step(); color(colour);
            draw_cell(col, row, text);
        }
    }
}

// The draw gives 1 to digit_range, and anything above 9 becomes 0, so a digit_range of 10 makes 0
// as likely as each digit.
float next_value() {
    step(); float value = int_part(rnd(1) * digit_range + 1);
    if (value > 9) { step(); value = 0; }
    return value;
}

void next_piece() {
    draw_cell(prev_col, prev_row, " ");
    step(); call_sub(settle_field);
    if (play_ended == 1) return;
    step(); piece_row = 5; piece_col = 14; prev_row = 5; prev_col = 14;
    step(); color(7);
    step(); piece_queue(0) = piece_queue(1);
    step(); piece_queue(1) = next_value();
    step(); piece_text = right(str(piece_queue(0)), 1);
    Str next_text;
    step(); next_text = right(str(piece_queue(1)), 1);
    step(); locate(7, 5);
    step(); print("next:" + next_text, spc(20));
    step(); locate(38, 4);
    step(); print("next:" + fullwidth(next_text), spc(20));
    // endurance_tick runs after settle_field, so in endurance mode its dot's x replaces the
    // countdown that the settling pass leaves.
    step(); call_sub(endurance_tick);
    step(); call_sub(show_bullets);
}

// Rows are scanned from the bottom up, so every cell below has already settled and one pass stacks
// whole columns. Outside endurance mode each "0" hardens into "#" before the move test.
void settle_field() {
    for (float row = field_bottom; row >= field_top; --row) {
        for (float col = field_left; col <= field_right; ++col) {
            Str cell;
            step(); cell = chr(read_cell(col, row));
            if (game_mode == 0 && cell == "0") {
                play_cue(Cue::ZeroHardens);
                step(); color(7);
                draw_cell(col, row, "#");
                step(); cell = "#";
            }
            if (cell == "#" || row == field_bottom) continue;
            const float value = val(cell);
            const bool movable = (value >= 1 && value <= 9) || cell == "0";
            if (!movable || read_cell(col, row + 1) != 32) continue;
            const float step_ticks = game_mode == 1 ? 1 : 2;
            float r = row;
            for (;;) {
                step();
                if (!(r < field_bottom && read_cell(col, r + 1) == 32)) {
                    step(); wait_ticks(step_ticks);
                    break;
                }
                draw_cell(col, r, " ");
                // The fall cue sounds when the counter is 0. The counter wraps after 61, so the
                // cue repeats every 62 falling steps.
                if (falling_sound_counter == 0) play_cue(Cue::CellFalls);
                if (falling_sound_counter > 60) { step(); falling_sound_counter = -1; }
                step(); falling_sound_counter = falling_sound_counter + 1;
                // A marked digit carries its mark down and takes a random colour from 2 to 6; an
                // unmarked cell is drawn in colour 7.
                if (cell_digit(col, r) == 1) {
                    step(); cell_digit(col, r) = 0;
                    step(); cell_digit(col, r + 1) = 1;
                    step(); color(int_part(rnd(1) * 5 + 2));
                } else {
                    step(); color(7);
                }
                // A "0" falling past row field_top + 4 becomes a "*" block in colour 4 and stops
                // one row lower.
                if (cell == "0" && r == field_top + 4) {
                    step(); cell = "*";
                    step(); color(4);
                }
                draw_cell(col, r + 1, cell);
                step(); r = r + 1;
                step(); wait_ticks(step_ticks);
                if (cell == "*") break;
            }
        }
    }
    // The pass's column counter, one past the right edge, is what a new piece inherits as
    // its countdown: it drops into the top row almost at once and only its later steps wait
    // the full delay.
    step(); fall_countdown = field_right + 1;
}

// Each unit is 4 microseconds (see fall_wait.h): fall_delay 8 at speed factor 1 gives 80000 units,
// or 0.32 s a row, and a fast drop's 200 units is 0.8 ms. Endurance mode ignores the speed factor.
void reload_fall_countdown() {
    if (game_mode == 1) {
        step(); fall_countdown = endurance_delay * 10000;
    } else {
        step(); fall_countdown = fall_delay * fall_speed_factor * 10000;
    }
    if (fast_drop == 1) { step(); fall_countdown = 200; }
}

}  // namespace quarn::game
