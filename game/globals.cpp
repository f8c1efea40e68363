// The game's global state, and init_globals, which gives every global its start value.
#include "game/globals.h"

namespace quarn::game {

Str choice;
Str blink_stamp;
float retry_requested;
float play_ended;
float unranked_play;
float game_mode;
float chosen_start_stage;
float resume_requested;

float sound_on;
float through_mode;
float fall_speed_factor;
float stage_limit;

float resume_score;
float resume_stage;
float resume_bullets;
float resume_digit_range;

NumArray1 puzzle_scores;
StrArray1 puzzle_names;
StrArray1 puzzle_stamps;
NumArray1 puzzle_stages;
NumArray1 endurance_scores;
StrArray1 endurance_names;
StrArray1 endurance_stamps;
Str puzzle_last_stamp;
Str endurance_last_stamp;

float stage;
float score;
float bullets;
float digit_range;
StrArray2 cell_text;
NumArray2 cell_digit;
float field_left, field_right, field_top, field_bottom;
float wide_view_left;

float scale_x, scale_y;
float speed_factor;
NumArray1 calibration_times;

NumArray1 piece_queue;
Str piece_text;
float piece_col, piece_row, prev_col, prev_row;
float piece_dir;
float fall_countdown;
float fall_delay;
float fast_drop;
Str key_text;
float key_code;
float blocked;
float skip_erase;
float match_kind;
float gain, last_gain;
float gain_row;
float remaining_digits;
float sum_divisor;
float g_state;
float falling_sound_counter;

float endurance_delay;
float endurance_piece_count;

float sound_object;

// Must run before any routine reads the globals, as the test fixture does when it is built.
// scale_x, scale_y and sound_object are left as they stand.
void init_globals() {
    step(); choice = ""; blink_stamp = "";
    step(); retry_requested = 0; play_ended = 0; unranked_play = 0; game_mode = 0;
    step(); chosen_start_stage = 0; resume_requested = 0;
    step(); sound_on = 1; through_mode = 0; fall_speed_factor = 1; stage_limit = 50;
    step(); resume_score = 0; resume_stage = 0; resume_bullets = 0; resume_digit_range = 0;
    step(); dim(puzzle_scores, 10); dim(puzzle_names, 10); dim(puzzle_stamps, 10); dim(puzzle_stages, 10);
    step(); dim(endurance_scores, 10); dim(endurance_names, 10); dim(endurance_stamps, 10);
    step(); puzzle_last_stamp = "1"; endurance_last_stamp = "1";
    step(); stage = 0; score = 0; bullets = 0; digit_range = 0;
    // The playfield spans columns 8 to 20 and rows 6 to 20: 13 columns by 15 rows.
    step(); field_left = 8; field_right = 20; field_top = 6; field_bottom = 20; wide_view_left = 30;
    // The playfield arrays run 0 to 20 both ways: the bottom row and the right column.
    step(); dim(cell_text, field_bottom, field_right); dim(cell_digit, field_bottom, field_right);
    // speed_factor stays 0 until the speed calibration sets it. calibration_times holds the eleven
    // loop times at positions 1 to 11.
    step(); speed_factor = 0; dim(calibration_times, 11);
    step(); dim(piece_queue, 2); piece_text = "";
    // The piece starts falling at column 19, row 5, one row above field_top. prev equals that
    // position, so the first erase lands on the start cell.
    step(); piece_col = 19; prev_col = 19; piece_row = 5; prev_row = 5; piece_dir = 1;
    // A fall_delay of 8 at fall_speed_factor 1 comes to 80,000 countdown units of 4 microseconds,
    // which is 320 ms a row.
    step(); fall_countdown = 0; fall_delay = 8; fast_drop = 0; key_text = ""; key_code = 0;
    // gain_row starts at 6, the same row as field_top.
    step(); blocked = 0; skip_erase = 0; match_kind = 0; gain = 0; last_gain = 0; gain_row = 6;
    step(); remaining_digits = 0; sum_divisor = 10; g_state = 0; falling_sound_counter = 0;
    // Endurance keeps its own delay, which starts at the same 8 as fall_delay.
    step(); endurance_delay = 8; endurance_piece_count = 20;
}

}  // namespace quarn::game
