// The game's global state and its start values.
#include "game/globals.h"

namespace quarn::game {

Str choice;
Str blink_stamp;
float retry_requested = 0;
float play_ended = 0;
float unranked_play = 0;
float game_mode = 0;
float chosen_start_stage = 0;
float resume_requested = 0;

float sound_on = 1;
float through_mode = 0;
float fall_speed_factor = 1;
float stage_limit = 50;

float resume_score = 0;
float resume_stage = 0;
float resume_bullets = 0;
float resume_digit_range = 0;

NumArray1 puzzle_scores;
StrArray1 puzzle_names;
StrArray1 puzzle_stamps;
NumArray1 puzzle_stages;
NumArray1 endurance_scores;
StrArray1 endurance_names;
StrArray1 endurance_stamps;
Str puzzle_last_stamp;
Str endurance_last_stamp;

float stage = 0;
float score = 0;
float bullets = 0;
float digit_range = 0;
StrArray2 cell_text;
NumArray2 cell_digit;
float field_left = 8, field_right = 20, field_top = 6, field_bottom = 20;
float wide_view_left = 30;

float scale_x = 0, scale_y = 0;
float speed_factor = 0;
NumArray1 calibration_times;

NumArray1 piece_queue;
Str piece_text;
float piece_col = 19, piece_row = 5, prev_col = 19, prev_row = 5;
float piece_dir = 1;
float fall_countdown = 0;
float fall_delay = 8;
float fast_drop = 0;
Str key_text;
float key_code = 0;
float blocked = 0;
float skip_erase = 0;
float match_kind = 0;
float gain = 0, last_gain = 0;
float gain_row = 6;
float remaining_digits = 0;
float sum_divisor = 10;
float g_state = 0;
float falling_sound_counter = 0;

float endurance_delay = 8;
float endurance_piece_count = 20;

float sound_object = 0;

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
    step(); field_left = 8; field_right = 20; field_top = 6; field_bottom = 20; wide_view_left = 30;
    // The playfield arrays run 0 to 20 both ways: the bottom row and the right column.
    step(); dim(cell_text, field_bottom, field_right); dim(cell_digit, field_bottom, field_right);
    step(); speed_factor = 0; dim(calibration_times, 11);
    step(); dim(piece_queue, 2); piece_text = "";
    step(); piece_col = 19; prev_col = 19; piece_row = 5; prev_row = 5; piece_dir = 1;
    step(); fall_countdown = 0; fall_delay = 8; fast_drop = 0; key_text = ""; key_code = 0;
    step(); blocked = 0; skip_erase = 0; match_kind = 0; gain = 0; last_gain = 0; gain_row = 6;
    step(); remaining_digits = 0; sum_divisor = 10; g_state = 0; falling_sound_counter = 0;
    step(); endurance_delay = 8; endurance_piece_count = 20;
}

}  // namespace quarn::game
