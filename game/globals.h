// The game's global state: every variable and array the routines of flow/ and play/ share,
// alive for the whole run (numbers are floats, flags 0 and 1, texts string-space values).
#pragma once

#include "runtime/statements.h"

namespace quarn::game {

// Flow state.
extern Str choice;              // last key, choice or line; also "OPE", "owari", "NO-FIL", "NG", "OK"
extern Str blink_stamp;         // time text of the last redraw of a blinking prompt
extern float retry_requested;   // 1: the menu restarts the last mode at once
extern float play_ended;        // 1: the current play has ended
extern float unranked_play;     // 1: the play cannot enter a top-ten table
extern float game_mode;         // 0 puzzle, 1 endurance, 3 puzzle while a stage is set up
extern float chosen_start_stage;
extern float resume_requested;

// Settings.
extern float sound_on;          // 1: cues play (not saved)
extern float through_mode;      // 1: every stage clear test succeeds (not saved)
extern float fall_speed_factor; // 0.2-5, multiplies the puzzle fall interval
extern float stage_limit;       // highest playable stage

// Continue point.
extern float resume_score;
extern float resume_stage;
extern float resume_bullets;
extern float resume_digit_range;

// Top-ten tables, positions 1-10 (0 unused).
extern NumArray1 puzzle_scores;
extern StrArray1 puzzle_names;
extern StrArray1 puzzle_stamps;
extern NumArray1 puzzle_stages;
extern NumArray1 endurance_scores;
extern StrArray1 endurance_names;
extern StrArray1 endurance_stamps;
extern Str puzzle_last_stamp;     // stamp of the newest puzzle entry of this run ("1": none)
extern Str endurance_last_stamp;

// Play state.
extern float stage;
extern float score;
extern float bullets;
extern float digit_range;
extern StrArray2 cell_text;       // the stage layout by (column, row)
extern NumArray2 cell_digit;      // 1 where a stage digit must still be cleared
extern float field_left, field_right, field_top, field_bottom;
extern float wide_view_left;

// Drawing and timing.
extern float scale_x, scale_y;
extern float speed_factor;
extern NumArray1 calibration_times;

// The piece and the tick.
extern NumArray1 piece_queue;     // 0 the falling piece, 1 the next one
extern Str piece_text;
extern float piece_col, piece_row, prev_col, prev_row;
extern float piece_dir;           // 1 falling, -1 rising
extern float fall_countdown;      // countdown units of 4 microseconds until the next timed step
extern float fall_delay;
extern float fast_drop;
extern Str key_text;
extern float key_code;
extern float blocked;
extern float skip_erase;
extern float match_kind;          // 0 nothing cleared, 1 vertical, 2 horizontal
extern float gain, last_gain;
extern float gain_row;
extern float remaining_digits;
extern float sum_divisor;
extern float g_state;            // the bookkeeping of bonus cells "G" ("g_" names the G, not a global)
extern float falling_sound_counter;

// Endurance mode.
extern float endurance_delay;
extern float endurance_piece_count;

// Runtime objects.
extern float sound_object;

// Gives every global its start value and dimensions the arrays (start-up).
void init_globals();

}  // namespace quarn::game
