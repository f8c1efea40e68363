// The opening title and the main menu.
#include <cmath>

#include "game/flow/menu_prompt.h"
#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

// The port's credit under the title: twelve characters in 21 bytes, so that the
// calibration message that follows covers it.
const std::string& credit_line() { return SJ("(C)ＱＵＡＲＮ移植開発"); }

// Colour 3 or 4 for the blinking prompt: a draw of 0.7 gives 0.7 * 2 + 3 = 4.4, floored to 4,
// while draws below 0.5 give 3.
float random_blink_colour() { return std::floor(rnd(1) * 2 + 3); }

}  // namespace

// Exposed for its length check.
std::string_view opening_credit() { return credit_line(); }

// Redraws the prompt at most once per change of the time text: blink_stamp takes the new text
// after the draw, so further calls in the same second do nothing. Each redraw picks a fresh
// colour, and that change is the blink.
void blink_menu_prompt(float row) {
    step();
    if (time_text() != blink_stamp) {
        step(); color(random_blink_colour());
        step(); locate(10, row);
        step(); print(SJ(">>実行したい項目の数字を入力してください"));
        step(); blink_stamp = time_text();
    }
}

// The bound for the wait in wait_menu_key: it runs up to the next second, when blink_menu_prompt
// has a redraw due.
float ticks_to_blink() {
    // The ticks first: should the second turn between the two readings, the time text
    // shows it and the answer is 1.
    const float ticks = ticks_to_next_second();
    return time_text() != blink_stamp ? 1.0f : ticks;
}

// Returns at once if choice is already set, as on a retry where main_menu presets it. Otherwise
// each pass waits until the next blink, reads one key and redraws the prompt when due, until a key
// arrives.
void wait_menu_key(float prompt_row) {
    while (len(choice) == 0) {
        step(); wait_ticks_for_input(ticks_to_blink());
        step(); choice = inkey();
        blink_menu_prompt(prompt_row);
    }
}

// Each of the four letters slides down its column from row 1 to row 10, one tick a row, with the
// two cells above it blanked at each step. The drop takes 40 ticks, and the credit then shows at
// row 12, column 26, where the calibration message later writes over it.
void opening_title() {
    step(); cls();
    step(); play_cue(Cue::Whoosh);
    struct Letter {
        const std::string& text;
        float column;
        float colour;
    };
    const Letter letters[] = {
        {SJ("ヨ"), 30, 6},
        {SJ("ミ"), 34, 5},
        {SJ("ト"), 38, 4},
        {SJ("ネ"), 42, 3},
    };
    for (const Letter& letter : letters) {
        for (float row = 1; row <= 10; ++row) {
            step(); locate(letter.column, row - 1); put("  ");
            step(); color(letter.colour);
            step(); locate(letter.column, row); put(letter.text);
            step(); wait_ticks(1);
        }
    }
    step(); color(7);
    step(); locate(26, 12); print(credit_line());
    step(); wait_ticks(40);
}

// Loops forever. The only way out is end_program(0), reached when a cycle starts with choice set
// to owari by menu item 9.
void main_menu() {
    for (;;) {
        step();
        if (choice == "owari") end_program(0);
        step(); play_ended = 0;
        step(); cls();
        step(); locate(10, 2);
        put_title_pieces();
        step(); color(7); print(SJ("　＜メニュー＞"));
        step(); locate(10, 4); print(SJ("1. パズルモード：最初からゲーム開始"));
        step(); locate(10, 6); print(SJ("2. パズルモード：最後にクリアしたstageの続きからゲーム再開"));
        step(); locate(10, 8); print(SJ("3. パズルモード：stageを指定してゲームをする（ランキング対象外）"));
        step(); locate(10, 10); print(SJ("4. 耐久モード：ゲーム開始"));
        step(); locate(10, 12); print(SJ("5. ランキング一覧を表示する"));
        step(); locate(10, 14); put(SJ("6. サウンドのON/OFFをする：now <"));
        if (sound_on == 1) {
            step(); color(2); put("ON");
        } else {
            step(); color(1); put("OFF");
        }
        step(); color(7); print(">");
        step(); locate(10, 16); print(SJ("7. オプション"));
        step(); locate(10, 18); print(SJ("9. プログラム終了"));
        step();
        // A retry skips the key wait and resets the score. choice is preset so that the row for
        // the last mode runs at once: "11" for puzzle, "4" for endurance.
        if (retry_requested == 0) {
            step(); choice = "";
        } else {
            step(); score = 0;
            step(); choice = game_mode == 0 ? "11" : "4";
        }
        wait_menu_key(20);

        // Every row whose test holds acts, in this order: a play returns with the last key
        // or line it read, which a later row may take up in the same cycle.
        step();
        // "11" plays like "1" but keeps retry_requested and unranked_play as the last play left
        // them. through_mode makes any puzzle play unranked.
        if (choice == "1" || choice == "11") {
            if (choice == "1") {
                step(); retry_requested = 0; unranked_play = 0;
            }
            step();
            if (through_mode == 1) unranked_play = 1;
            step(); game_mode = 0; chosen_start_stage = 0; resume_requested = 0;
            step(); call_sub(play_game);
        }
        step();
        if (choice == "2") {
            step(); unranked_play = 0; chosen_start_stage = 0; resume_requested = 1; game_mode = 0;
            step(); call_sub(play_game);
        }
        step();
        if (choice == "3") {
            step(); call_sub(stage_choice);
        }
        step();
        if (choice == "4") {
            step(); unranked_play = 0; stage = 0; game_mode = 1;
            step(); call_sub(play_game);
        }
        step();
        if (choice == "5") {
            step(); play_cue(Cue::Choice);
            step(); call_sub(ranking_screen);
            step(); play_cue(Cue::Choice);
        }
        step();
        if (choice == "6") {
            step(); play_cue_always(Cue::Choice);
            step(); sound_on = sound_on == 1 ? 0 : 1;
        }
        step();
        if (choice == "7") {
            step(); play_cue(Cue::Choice);
            step(); call_sub(options_screen);
        }
        step();
        if (choice == "9") {
            step(); play_cue(Cue::Choice);
            // No later row matches owari, so the farewell shows, and the first test of the next
            // cycle ends the program.
            step(); choice = "owari";
            step(); color(7);
            step(); cls();
            step(); locate(30, 10); print("See you.");
            step(); wait_ticks(100);
        }
    }
}

// The highest stage that can be chosen is the largest value in puzzle_stages positions 1 to 10. If
// every entry is 0, the player can only press enter; the line lands in choice, which the later
// menu rows of the same cycle then test.
void stage_choice() {
    step(); play_cue(Cue::Choice);
    step(); cls();
    step(); color(7);
    step(); locate(10, 8);
    float highest = 0;
    for (int position = 1; position <= 10; ++position) {
        step();
        if (puzzle_stages(position) > highest) highest = puzzle_stages(position);
    }
    step();
    if (highest == 0) {
        step(); print(SJ("まだ、クリア済みのstageがないので指定できません。"));
        step(); locate(10, 9);
        step(); line_input(SJ("enterキーを押してください。"), choice);
        return;
    }
    step(); print(SJ("プレイするstageを選べます。"));
    step(); locate(10, 9); put(SJ("選べるのはランキング入っている "));
    step(); color(5); put("stage", highest);
    step(); color(7); print(SJ("まで。"));
    step(); locate(10, 10); print(SJ("（それ以外の数字の入力でキャンセルになります）"));
    step(); locate(10, 11); print(SJ("※注意：このモードで出したscoreはランキング対象外です。"));
    step(); color(3);
    step(); locate(10, 13); input(SJ("stage番号入力："), chosen_start_stage);
    step();
    // Accepts 1 to highest. With highest 7, input 7 plays unranked from stage 7, while 0 or 8
    // cancels and clears chosen_start_stage.
    if (chosen_start_stage > 0 && chosen_start_stage <= highest) {
        step(); unranked_play = 1; game_mode = 0;
        step(); call_sub(play_game);
    } else {
        step(); chosen_start_stage = 0;
    }
}

}  // namespace quarn::game
