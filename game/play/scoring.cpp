// A play from its start to its end: stages, score, clear, pause, game over, the ending.
#include <algorithm>
#include <cmath>

#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {

void play_game() {
    step(); piece_queue(0) = std::floor(rnd(1) * 9) + 1;
    step(); piece_queue(1) = std::floor(rnd(1) * 9) + 1;
    step(); piece_text = right(str(piece_queue(0)), 1);
    // A play that ended during a fast drop (its landing spent the last bullet, or Esc) must
    // not hand the fast drop on to the first piece of the next play.
    step(); fast_drop = 0;
    if (retry_requested == 0) {
        // A retry keeps the stage and the digit range of the play that ended.
        step(); digit_range = 10; stage = game_mode == 1 ? 0.0f : 1.0f; score = 0;
    }
    step(); endurance_piece_count = 20; endurance_delay = 8;
    if (chosen_start_stage != 0) {
        step(); stage = chosen_start_stage; chosen_start_stage = 0;
    }
    if (resume_requested != 0) {
        step(); stage = resume_stage; score = 0; digit_range = resume_digit_range; resume_requested = 0;
    }
    step(); call_sub(start_stage);
    step(); call_sub(stage_clear_check);
    if (play_ended != 0) return;
    step(); call_sub(tick_loop);
}

void add_score() {
    // The previous award is redrawn dim; the newest one stands bright below it.
    step(); color(1); locate(26, gain_row); put(last_gain);
    step(); color(7); score = score + gain;
    step(); locate(7, 3); put("score:", score);
    step(); gain_row = gain_row + 1;
    if (gain_row > 16) gain_row = 6;
    step(); locate(26, gain_row); put(spc(8));
    step(); locate(26, gain_row); put(gain);
    step(); last_gain = gain;
}

namespace {

// Esc as the one-byte text a key poll gives.
constexpr char kEscapeText[] = {static_cast<char>(kKeyEscape), '\0'};

// The numbers of the countdown, each a full-width circled digit.
std::string_view circled(int n) {
    if (n == 3) return SJ("③");
    if (n == 2) return SJ("②");
    return SJ("①");
}

}  // namespace

void stage_clear_check() {
    step();
    if (play_ended != 0) return;
    // Keys typed ahead must not steer the next piece.
    for (int i = 1; i <= 100; ++i) {
        step(); inkey();
    }
    step(); remaining_digits = 0;
    for (float row = field_top; row <= field_bottom; ++row) {
        for (float col = field_left; col <= field_right; ++col) {
            step();
            float code = read_cell(col, row);
            if (code < 49 || code > 57) cell_digit(col, row) = 0;
            remaining_digits = remaining_digits + cell_digit(col, row);
        }
    }
    if (through_mode == 1) {
        step(); remaining_digits = 0; wait_ticks(6);
    }
    if (game_mode == 1) remaining_digits = 1;  // the endurance stage never clears
    if (remaining_digits != 0) return;

    step(); color(7);
    step(); locate(7, 5); put("next:", spc(20));
    step(); locate(38, 4); put("next:", spc(20));
    for (float row = field_top; row <= field_bottom; ++row) {
        for (float col = field_left; col <= field_right; ++col) {
            step(); draw_cell(col, row, " ");
        }
    }
    step(); locate(10, 12);
    if (stage >= 1) {
        step(); put("stage", stage);
        step(); locate(10, 13); put("clear!!");
        step(); resume_score = score + stage * stage * 10; resume_stage = stage + 1;
        step(); resume_bullets = bullets; resume_digit_range = digit_range;
        step(); call_sub(save_data);
    } else {
        step(); put("welcome!!");
        step(); locate(11, 13); put("QUARN");
        step(); locate(8, 14); put("(c)QUARN dev");
    }
    if (stage >= 1) {
        step(); gain = stage * stage * 10;
        step(); color(2); locate(9, 13); put("bonus", gain);
        step(); color(7); call_sub(add_score);
    }
    step(); play_cue(Cue::StageCleared);
    step(); wait_ticks(150);
    step(); stage = stage + 1;
    if (stage <= stage_limit && play_ended == 0) {
        step(); locate(8, 13); put(spc(15));
        if (stage > 1) {
            step(); locate(10, 12); put("STAGE UP");
        } else {
            step(); locate(9, 12); put("GAME START", spc(4));
        }
        step(); locate(9, 13); put("countdown");
        step(); locate(8, 14); put(spc(20));
        for (int n = 3; n >= 1; --n) {
            step(); color(static_cast<float>(n + 2)); locate(13, 14); put(circled(n));
            // A key ends the number early.
            for (int i = 1; i <= 60; ++i) {
                step(); wait_ticks(1);
                step(); if (inkey() != "") break;
            }
        }
        step(); play_cue(Cue::SmallClear);
        step(); color(7); locate(7, 22); put(spc(20));
        step(); call_sub(start_stage);
    } else {
        step(); call_sub(all_clear);
    }
    step(); wait_ticks(8);
}

void pause_game() {
    step(); key_text = "";
    float counter = 1;
    step(); play_cue(Cue::Beep);
    while (key_text != "GO") {
        step();
        if (counter == 1) {
            locate(8, 22); put("=== PAUSE ===");
        }
        if (counter == 51) {
            step(); locate(8, 22); put(spc(20));
        }
        if (counter > 80) counter = 0;
        counter = counter + 1;
        // One tick a count; nothing changes on screen until the count comes to 1, to 51 or
        // past 80, so the wait runs on to there unless a key comes first.
        const float next_change = counter <= 1 ? 1 : counter <= 51 ? 51 : 81;
        step(); counter = counter + wait_ticks_for_input(next_change - counter + 1) - 1;
        step(); key_text = inkey();
        if (key_text == "p" || key_text == "P" || key_text == kEscapeText) key_text = "GO";
    }
    step(); play_cue(Cue::Beep);
    step(); color(7); locate(8, 22); put(spc(20));
}

void game_over() {
    step();
    if (play_ended != 0) return;
    step(); play_cue(Cue::GameOver);
    step(); locate(7, 5); put(spc(20));
    step(); draw_cell(piece_col, piece_row, piece_text);
    float tenth = game_mode == 1 ? endurance_scores(10) : puzzle_scores(10);
    if (unranked_play == 0 && score > tenth) {
        step(); call_sub(top_ten_entry);
    }
    step(); call_sub(save_data);
    // Only the small view is wiped; the wide view keeps the picture of the end.
    for (float row = 17; row >= 9; --row) {
        for (float col = field_left; col <= field_right; ++col) {
            step(); locate(col, row); put(" ");
        }
        step(); wait_ticks(2);
    }
    step(); color(4); locate(8, 10);
    if (bullets < 1) {
        put(" no bullet");
    } else {
        put(" over flow");
    }
    step(); color(7); locate(8, 13); put("retry? (y/n)");
    float counter = 101;
    float blink_colour = 6;
    step(); key_text = "";
    while (!(key_text == "y" || key_text == "Y" || key_text == "n" || key_text == "N")) {
        // One tick a count; the text blinks when the count passes 100.
        step(); counter = counter + wait_ticks_for_input(std::max(1.0f, 101 - counter));
        if (counter > 100) {
            step(); counter = 0; blink_colour = blink_colour == 3 ? 6.0f : 3.0f;
            step(); color(blink_colour); locate(9, 12); put(" GAME OVER ");
        }
        step(); key_text = inkey();
    }
    step(); play_cue(Cue::Choice);
    step(); retry_requested = (key_text == "y" || key_text == "Y") ? 1.0f : 0.0f;
    step(); play_ended = 1;
}

void all_clear() {
    step(); locate(7, 5); put(spc(10));
    step(); play_cue(Cue::Ending);
    step(); draw_cell(piece_col, piece_row, " ");
    step(); call_sub(save_data);
    if (unranked_play == 0 && score > puzzle_scores(10)) {
        step(); call_sub(top_ten_entry);
    }
    step(); cls();
    step(); color(14); locate(30, 10); put(" Congratulations! ");
    step(); color(13); locate(30, 12); put(" GAME ALL CLEAR ");
    step(); color(7); wait_ticks(100);
    float colour = 0;
    step(); key_text = "";
    while (key_text == "") {
        step(); colour = colour + 1;
        if (colour > 7) colour = 1;
        step(); color(colour); wait_ticks(30);
        step(); key_text = inkey();
        step(); locate(33, 14); put("hit any key");
    }
    step(); call_sub(opening_title);
    step(); play_ended = 1;
}

}  // namespace quarn::game
