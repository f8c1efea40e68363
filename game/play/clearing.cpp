// Clearing groups, the bonus cell "G" and the whole-field wipe.
#include <cmath>
#include <initializer_list>

#include "game/globals.h"
#include "game/play/cell_flash.h"
#include "game/play/lamps.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {

namespace {

// Draws the two views' rings two pixels out, the panel ring one pixel out and one more box; the
// match routines call it with 0, 0 after their groups to take the colours away again.
void draw_frames(float frame_colour, float outer_colour) {
    step(); gbox_ring(kSmallViewFrame, 2, frame_colour);
    step(); gbox_ring(kWideViewFrame, 2, frame_colour);
    step(); gbox_ring(kPanelFrame, 1, outer_colour);
    step(); gbox(366, 120, 652, 473, outer_colour);
}

// A neighbour as the clearing tests read it: a blank never counts, any other character
// counts with its numeric value (digits 1-9, everything else 0).
struct Neighbour {
    float col = 0, row = 0;
    Str text;
    float value = 0;
    // Value 0 from a "0" or any non-digit fails here, so such a neighbour blocks every group it
    // belongs to.
    bool valid() const { return value >= 1 && value <= 9; }
};

// Keeps the position, text and value so that later groups can sum and redraw the cell without
// reading the screen again; code 32 is a blank.
void read_neighbour(Neighbour& n, float col, float row) {
    step(); n.col = col; n.row = row;
    float code = read_cell(col, row);
    if (code != 32) {
        n.text = chr(code);
        n.value = val(n.text);
    } else {
        n.text = " ";
        n.value = 0;  // a blank is never valid, whatever an earlier landing left
    }
}

// Cells read around the piece may lie outside the field (below row 20, beside columns 8
// and 20), where there are no digit marks to reset.
void clear_cell_and_mark(float col, float row) {
    step(); draw_cell(col, row, " ");
    if (col >= field_left && col <= field_right && row >= field_top && row <= field_bottom) cell_digit(col, row) = 0;
}

struct LitLamp {
    const Lamp* lamp;
    float colour;
};

// One clearing group: its cells besides the piece (in the order they are shown), its cue,
// its frame colours and the lamps it lights besides the centre.
void try_group(std::initializer_list<const Neighbour*> cells, Cue cue, float frame_colour, float outer_colour,
               std::initializer_list<LitLamp> lamps, float kind) {
    // The sum starts from the piece's value. Any invalid cell ends the try before anything is
    // drawn or scored.
    step();
    float sum = piece_queue(0);
    for (const Neighbour* n : cells) {
        if (!n->valid()) return;
        sum += n->value;
    }
    // A 3 over a 7 sums to 10, and that group clears only if 10 is a multiple of sum_divisor.
    if (mod(sum, sum_divisor) != 0) return;

    // match_kind ends at the kind of the last group that cleared: 1 for vertical, 2 for
    // horizontal.
    step(); match_kind = kind; play_cue(cue);
    draw_frames(frame_colour, outer_colour);
    step(); light(kCentre, 15);
    for (const LitLamp& l : lamps) {
        step(); light(*l.lamp, l.colour);
    }
    show_cell(piece_col, piece_row, piece_text, 15, 4);
    for (const Neighbour* n : cells) show_cell(n->col, n->row, n->text, 15, 4);
    step(); color(7); locate(10, 22); put("sum:", sum);
    step(); gain = sum; call_sub(add_score);
    step(); wait_ticks(80);
    // Only the screen and the digit marks are cleared. The Neighbour records keep their values, so
    // a longer group over the same cells can still clear and score; a 5 over 5, 4, 6 clears the
    // pair and then all four.
    clear_cell_and_mark(piece_col, piece_row);
    for (const Neighbour* n : cells) clear_cell_and_mark(n->col, n->row);
    step(); locate(10, 22); put(spc(20));
}

}  // namespace

// The groups are not exclusive: each is tried in turn, and several may clear on one landing.
// match_kind is reset only here, so this must run before match_horizontal.
void match_vertical() {
    step(); match_kind = 0;
    Neighbour b1, b2, b3;
    read_neighbour(b1, piece_col, piece_row + 1);
    try_group({&b1}, Cue::SmallClear, 13, 7, {{&kBelow[1], 13}}, 1);
    read_neighbour(b2, piece_col, piece_row + 2);
    try_group({&b1, &b2}, Cue::SmallClear, 14, 7, {{&kBelow[1], 13}, {&kBelow[2], 12}}, 1);
    read_neighbour(b3, piece_col, piece_row + 3);
    try_group({&b1, &b2, &b3}, Cue::MiddleClear, 15, 7, {{&kBelow[1], 13}, {&kBelow[2], 12}, {&kBelow[3], 11}}, 1);

    draw_frames(0, 0);
    step(); light(kCentre, 2);
    for (int i = 1; i <= 3; ++i) {
        step(); light(kBelow[i], 0);
    }
    step(); call_sub(stage_clear_check);
}

// Eight groups are tried in a fixed order. Each side's second cell is read only after the groups
// that need the nearer cells alone.
void match_horizontal() {
    Neighbour l1, r1, l2, r2;
    const LitLamp L1{&kLeft[1], 10}, R1{&kRight[1], 9}, L2{&kLeft[2], 8}, R2{&kRight[2], 7};
    read_neighbour(l1, piece_col - 1, piece_row);
    try_group({&l1}, Cue::SmallClear, 4, 7, {L1}, 2);
    read_neighbour(r1, piece_col + 1, piece_row);
    try_group({&r1}, Cue::SmallClear, 5, 7, {R1}, 2);
    try_group({&l1, &r1}, Cue::SmallClear, 6, 9, {L1, R1}, 2);
    read_neighbour(l2, piece_col - 2, piece_row);
    try_group({&l1, &l2}, Cue::SmallClear, 7, 11, {L1, L2}, 2);
    try_group({&l2, &l1, &r1}, Cue::MiddleClear, 11, 13, {L1, R1, L2}, 2);
    read_neighbour(r2, piece_col + 2, piece_row);
    try_group({&r1, &r2}, Cue::SmallClear, 12, 11, {R1, R2}, 2);
    try_group({&l1, &r1, &r2}, Cue::MiddleClear, 9, 13, {L1, R1, R2}, 2);
    try_group({&l2, &l1, &r1, &r2}, Cue::BigClear, 3, 15, {L1, R1, L2, R2}, 2);

    draw_frames(0, 0);
    step(); light(kCentre, 2);
    for (const Lamp* lamp : {&kLeft[1], &kRight[1], &kLeft[2], &kRight[2]}) {
        step(); light(*lamp, 0);
    }
    step(); call_sub(settle_field);
    step(); call_sub(stage_clear_check);
}

// Acts only on code 71, a G. A rising piece (piece_dir -1) turns downward and endurance_delay
// drops by 2, for example from 8 to 6.
void g_pickup(float probe_col, float probe_row, float probe_code) {
    step();
    if (probe_code != 71) return;
    step(); play_cue(Cue::BigClear);
    if (piece_dir == -1) {
        step(); piece_dir = 1; endurance_delay = endurance_delay - 2;
    }
    step(); draw_cell(prev_col, prev_row, " ");
    step(); draw_cell(piece_col, piece_row, " ");
    for (int i = 0; i <= 4; ++i) {
        step(); color(static_cast<float>(i)); draw_cell(probe_col, probe_row, piece_text);
        step(); wait_ticks(8);
        step(); draw_cell(probe_col, probe_row, "G");
        step(); wait_ticks(8);
    }
    step(); draw_cell(probe_col, probe_row, " ");
    step(); gain = 500; call_sub(add_score);
    // g_state 1 arms g_wipe, which wipes only when no other G remains; the next piece follows
    // either way.
    step(); g_state = 1; call_sub(g_wipe);
    step(); call_sub(next_piece);
}

namespace {

bool field_holds_g() {
    for (float col = field_left; col <= field_right; ++col) {
        for (float row = field_top; row <= field_bottom; ++row) {
            step();
            if (read_cell(col, row) == 71) return true;
        }
    }
    return false;
}

}  // namespace

void g_wipe() {
    step();
    // g_state is cleared first and set back to 1 when a G remains, so each later call checks
    // again.
    if (g_state != 1) return;
    step(); g_state = 0;
    if (field_holds_g()) {
        step(); g_state = 1;
        return;
    }
    // In endurance mode a count above 12 makes the next endurance_tick run its speed-up and row
    // drops at once.
    if (game_mode == 1) {
        step(); g_state = 3; endurance_piece_count = 13;
    } else {
        step(); g_state = 1;
    }
    step(); play_cue(Cue::WipeBegins);
    // Twenty passes recolour each nonblank cell at random in colours 2 to 6, 4 ticks apart, and
    // each cell keeps its character.
    for (int pass = 1; pass <= 20; ++pass) {
        for (float col = field_left; col <= field_right; ++col) {
            for (float row = field_top; row <= field_bottom; ++row) {
                step();
                float code = read_cell(col, row);
                if (code == 32) continue;
                step(); color(std::floor(rnd(1) * 5 + 2)); draw_cell(col, row, chr(code));
            }
        }
        step(); wait_ticks(4);
    }
    step(); wait_ticks(5);
    step(); play_cue(Cue::BigClear);
    for (float col = field_left; col <= field_right; ++col) {
        for (float row = field_top; row <= field_bottom; ++row) {
            step();
            if (read_cell(col, row) == 32) continue;
            step(); draw_cell(col, row, " ");
            if (game_mode == 1) {
                g_state = 1;
            } else {
                cell_digit(col, row) = 0;
            }
        }
    }
    step(); gain = 1500; call_sub(add_score);
    step(); play_cue(Cue::WipePoints);
    step(); wait_ticks(10);
    step(); call_sub(stage_clear_check);
    if (game_mode == 1) {
        step(); call_sub(load_stage);
        step(); call_sub(draw_field_from_layout);
    }
}

}  // namespace quarn::game
