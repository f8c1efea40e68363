// The tick loop of a play: keys, moves, collisions, landing; and the bullet display.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/globals.h"
#include "game/play/cell_flash.h"
#include "game/play/fall_wait.h"
#include "game/play/lamps.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {

namespace {

bool is_digit_code(float code) { return code >= 49 && code <= 57; }

// The code the tick loop gives "p" and "P", the pause keys.
constexpr float kPauseCode = 1;

// The fall timer's clock (microseconds outside the program's timed waits) when the
// countdown was last brought up to date. Measuring from here across the whole tick loop,
// not only inside the wait, counts the drawing and step work between waits, so a row takes
// its nominal time on a machine where drawing costs time; the timed waits of an animation
// (a reversal, a clear, a pause) do not count, so there the countdown stands still.
std::uint64_t fall_mark_us = 0;
// When the countdown runs out, on the same clock, as of the last wait for it; none after
// the clock was marked afresh.
constexpr std::uint64_t kNoDeadline = UINT64_MAX;
std::uint64_t fall_deadline_us = kNoDeadline;

void mark_fall_clock() {
    fall_mark_us = clock_outside_sleeps_us();
    fall_deadline_us = kNoDeadline;
}

// Waits for a key or for the timed step, whichever comes first; each pass takes at least
// one unit off, as each pass of a counted loop would.
void wait_for_key_or_step() {
    while (key_text == "") {
        step();
        if (!countdown_run_down(fall_countdown)) {
            // The deadline is formed safely for any countdown (a huge one waits in slices).
            fall_deadline_us = fall_mark_us + static_cast<std::uint64_t>(countdown_wait_us(fall_countdown));
            // Waited even when the time is already over: the wait is where the step is shown.
            wait_for_key(std::max<std::int64_t>(static_cast<std::int64_t>(fall_deadline_us - clock_outside_sleeps_us()), 0));
        }
        const std::uint64_t now_us = clock_outside_sleeps_us();
        const float elapsed_units = static_cast<float>(now_us - fall_mark_us) / kMicrosecondsPerUnit;
        fall_mark_us = now_us;
        step(); key_text = inkey();
        if (countdown_run_down(fall_countdown)) {
            // The next row's time runs from when this one's ran out: a wait that woke late
            // and the work since then count against it.
            fall_mark_us = std::min(now_us, fall_deadline_us);
            fall_deadline_us = kNoDeadline;
            step(); key_text = "Go";  // a key read together with the step is dropped
            piece_row = piece_row + piece_dir;
            if (piece_dir == -1 && piece_row <= field_top) {
                step(); piece_dir = 1; fall_delay = fall_delay - 2; endurance_delay = endurance_delay - 2;
                play_cue(Cue::Bounce);
            }
        }
        fall_countdown = fall_countdown - std::max(1.0f, elapsed_units);
    }
}

// A sideways key: the piece moves unless a block, star block or reflector stands there; a
// "G" there is collected first.
void move_sideways(float delta) {
    step(); play_cue(Cue::SideStep);
    step(); piece_row = prev_row;
    float probe_col = piece_col + delta;
    float code = read_cell(probe_col, piece_row);
    step(); g_pickup(probe_col, piece_row, code);
    if (code != '#' && code != '*' && code != '$') {
        step(); piece_col = piece_col + delta;
    }
}

// A rising piece has hit a block ("#", destroyed) or a star block ("*", turned into a
// random digit) from below.
void hit_from_below(float code) {
    step(); play_cue(Cue::BlockHit);
    step(); light(kAbove, 14); light(kCentre, 15);
    step(); gain = 1000; call_sub(add_score);
    Str hit = chr(code);
    step(); draw_cell(piece_col, piece_row, " ");
    show_cell(piece_col, piece_row, hit, 14, 6);
    step(); wait_ticks(10);
    step(); light(kAbove, 0); light(kCentre, 2);
    if (code == '#') {
        step(); color(4); draw_cell(piece_col, piece_row, "#");
        step(); wait_ticks(10);
        step(); color(7); draw_cell(piece_col, piece_row, " ");
    } else {
        step(); Str digit = right(str(std::floor(rnd(1) * 9 + 1)), 1);
        step(); color(std::floor(rnd(1) * 5 + 2)); draw_cell(piece_col, piece_row, digit);
    }
}

// Space: the piece turns round and its digit becomes its complement to ten.
void reverse_piece() {
    if (piece_dir == 1) {
        step(); fall_delay = std::min(fall_delay + 2, 10.0f); endurance_delay = endurance_delay + 2; piece_dir = -1;
    } else {
        step(); fall_delay = fall_delay - 2; endurance_delay = endurance_delay - 2; piece_dir = 1;
    }
    step(); play_cue(Cue::Reverse);
    step(); draw_cell(piece_col, piece_row, " ");
    if (piece_row < field_top) piece_row = field_top;
    show_cell(piece_col, piece_row, piece_text, 15, 4);
    step(); prev_row = piece_row;
    step(); wait_ticks(10);
    step(); piece_queue(0) = 10 - val(piece_text);
    step(); piece_text = right(str(piece_queue(0)), 1);
    step(); color(4); draw_cell(piece_col, piece_row, piece_text);
    step(); wait_ticks(10);
}

// Pause, and Esc through the arrows to space.
bool is_table_key(float code) { return code == kPauseCode || (code >= kKeyEscape && code <= kKeySpace); }

}  // namespace

void tick_loop() {
    mark_fall_clock();
    while (play_ended == 0) {
        step(); key_text = "";
        if (fall_countdown <= 0) {
            step(); call_sub(reload_fall_countdown);
        }
        wait_for_key_or_step();

        step(); key_code = (key_text == "p" || key_text == "P") ? kPauseCode : static_cast<float>(asc(key_text));
        const bool timed_step = key_text == "Go";
        if (!timed_step && !is_table_key(key_code)) continue;

        if (key_code == kPauseCode) {
            step(); call_sub(pause_game);
            mark_fall_clock();  // the pause holds the countdown, its polling included
        }
        if (key_code == kKeyRight) move_sideways(1);
        if (key_code == kKeyLeft) move_sideways(-1);
        if (piece_dir == -1) {
            step(); float code = read_cell(piece_col, piece_row);
            step(); g_pickup(piece_col, piece_row, code);
            if (code == '#' || code == '*') {
                hit_from_below(code);
                step(); call_sub(next_piece);
            }
            if (code == '$') {
                step(); piece_dir = 1; piece_row = piece_row + 1;
                fall_delay = fall_delay - 2; endurance_delay = endurance_delay - 2;
                play_cue(Cue::Bounce);
            }
        }
        if (key_code == kKeySpace) reverse_piece();
        if (key_code == kKeyDown) {
            step(); play_cue(Cue::Whoosh); piece_dir = 1; fast_drop = 1;
        }
        if (key_code == kKeyEscape) {
            step(); retry_requested = 0;
            return;
        }
        step(); piece_col = std::clamp(piece_col, field_left, field_right);
        if (piece_row > field_bottom) {
            step(); call_sub(next_piece);
        }
        if (game_mode == 1 && piece_text == "0" && piece_row > field_top + 4) {
            step(); play_cue(Cue::ZeroHardens); piece_text = "#";
            step(); color(4); draw_cell(piece_col, piece_row, "#");
            step(); call_sub(next_piece);
        }
        if (is_digit_code(read_cell(piece_col, piece_row))) {
            step(); piece_col = prev_col; piece_row = prev_row;
            if (read_cell(piece_col, piece_row + 1) != 32) blocked = 1;
        }
        if (piece_row == field_bottom) {
            step(); piece_col = prev_col;  // no sideways move in the bottom row
        }
        if (prev_row < field_bottom && skip_erase == 0) {
            step(); color(7); draw_cell(prev_col, prev_row, " ");
        }
        if (skip_erase == 1) skip_erase = 0;

        // The top row: a piece resting there either clears something or overflows.
        if (piece_row == field_top && read_cell(piece_col, piece_row + 1) != 32) {
            step(); call_sub(match_vertical);
            step(); call_sub(match_horizontal);
            if (piece_row == field_top && read_cell(piece_col, piece_row + 1) != 32) {
                step(); call_sub(game_over);
            }
            if (read_cell(piece_col, piece_row) == 32) {
                step(); call_sub(next_piece);
            }
        }
        if (play_ended != 0) return;

        if (piece_row < field_top) piece_row = field_top;
        step(); draw_cell(piece_col, piece_row, piece_text);

        if (read_cell(piece_col, piece_row + 1) != 32 || piece_row == field_bottom) {
            step(); g_pickup(piece_col, piece_row + 1, read_cell(piece_col, piece_row + 1));
            step(); call_sub(match_vertical);
            if (play_ended != 0) return;
            step(); call_sub(match_horizontal);
            if (play_ended != 0) return;
            step(); call_sub(g_wipe);
            if (match_kind == 0) play_cue(Cue::Landing);
            step(); call_sub(next_piece);
            if (play_ended != 0) return;
            step(); fast_drop = 0;
        }
        step(); prev_col = piece_col; prev_row = piece_row;
        if ((piece_row == field_bottom || blocked == 1) && match_kind == 0) {
            step(); call_sub(next_piece);
        }
        if (blocked == 1) {
            step(); blocked = 0; skip_erase = 1;
        }
    }
}

void show_bullets() {
    step(); bullets = bullets - 1;
    step(); color(7); locate(7, 4); put("bullet:");
    if (bullets >= 0 && bullets <= 19) {
        step(); play_cue(Cue::Beep);
        step(); color(14); put(bullets);
        step(); wait_ticks(3);
        step(); color(6); locate(14, 4);
    }
    if (bullets >= 0 && bullets <= 9) {
        step(); play_cue(Cue::UrgentBeep);
        step(); color(10); put(bullets);
        step(); wait_ticks(3);
        step(); color(6); locate(14, 4); color(2);
    }
    step(); put(bullets);
    step(); color(7);
    if (bullets < 0) {
        step(); color(2); locate(14, 4); put("<<empty>>");
        step(); call_sub(game_over);
    }
}

}  // namespace quarn::game
