// The start of a stage: its screen, its file, its field and its first piece.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

void start_stage() {
    if (play_ended == 1) return;
    if (stage > stage_limit) { step(); stage = stage_limit; }
    step(); call_sub(draw_stage_screen);
    step(); call_sub(load_stage);
    if (choice == "NO-FIL" || choice == "NG") {
        step(); cls();
        step(); color(2);
        step(); locate(10, 10);
        if (choice == "NO-FIL") {
            step(); print("stage:", stage, SJ("のゲームデータが存在しません"));
        } else {
            step(); print(SJ("ゲームデータが改ざんされています"));
        }
        step(); color(7);
        step(); locate(10, 11);
        Str answer;
        step(); line_input(SJ("enterしてください"), answer);
        step(); play_ended = 1;
        return;
    }
    step(); call_sub(draw_field_from_layout);
    if (game_mode == 1) {
        step(); call_sub(settle_field);
    } else {
        // A bonus cell collected on an earlier stage must not wipe this one at its first
        // landing: the wipe only answers to bonus cells of the stage being played.
        step(); g_state = 0; game_mode = 3;
        step(); call_sub(settle_field);
        step(); game_mode = 0;
    }
    step(); blocked = 0; skip_erase = 0;
    step(); prev_col = piece_col; piece_row = 5; prev_row = 5;
    step(); call_sub(next_piece);
}

}  // namespace quarn::game
