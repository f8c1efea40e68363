// The options screen and the hidden functions behind it.
#include "game/flow/menu_prompt.h"
#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

// The pass code that hidden_stage_limit compares the typed text against.
constexpr std::string_view kAccessCode = "k47";

// Waits for Enter, then sets choice to "OPE". That ends the options loop, so each dialog that
// calls this leaves the options screen when it finishes.
void press_enter_then_close() {
    step(); locate(10, 5);
    step(); line_input(SJ("enterキーを押してください。"), choice);
    step(); choice = "OPE";
}

void fall_speed_dialog() {
    step(); play_cue(Cue::Choice);
    step(); cls();
    step(); color(7);
    step(); locate(10, 4); print(SJ("パズルモードの落下スピードの倍率設定を0.2～5の範囲で変更できます。"));
    step(); color(5);
    step(); locate(10, 5); print(SJ("（現在の設定値："), fall_speed_factor, SJ("）"));
    step(); color(7);
    step(); locate(10, 6); print(SJ("・最速は設定 0.2 です。"));
    step(); locate(10, 7); print(SJ("・初期値は 1 です。"));
    float typed = 0;
    step(); locate(10, 9); input(SJ("設定値を入力してください"), typed);
    step();
    // Values outside 0.2 to 5 leave the factor unchanged. For example, 0.1 and 6 are both refused.
    if (typed >= 0.2f && typed <= 5.0f) {
        step(); fall_speed_factor = typed;
        step(); cls();
        step(); locate(10, 4); print(SJ("落下スピードの倍率設定を"), fall_speed_factor, SJ("にしました。"));
        // The factor is saved only when it was accepted.
        step(); call_sub(save_data);
    } else {
        step(); cls();
        step(); locate(10, 4); print(SJ("入力値が範囲外なので無効です。"));
    }
    step(); play_cue(Cue::Choice);
    step(); color(7);
    press_enter_then_close();
}

void ranking_reset_dialog(float prompt_row) {
    step(); play_cue(Cue::Choice);
    step(); cls();
    step(); color(7);
    step(); locate(10, 4); print(SJ("■ランキングデータの初期化"));
    step(); locate(10, 6); print(SJ("1. 初期化実行"));
    step(); locate(10, 8); print(SJ("8. キャンセル"));
    step(); choice = "";
    // Keys other than "1" and "8" are ignored. Each wait lasts only until the prompt is due to
    // blink, so the prompt keeps blinking.
    while (choice != "1" && choice != "8") {
        step(); wait_ticks_for_input(ticks_to_blink());
        step(); choice = inkey();
        blink_menu_prompt(prompt_row);
    }
    step(); color(7);
    step();
    if (choice == "1") {
        // Clears all ten positions of both rankings, then saves once.
        for (int position = 1; position <= 10; ++position) {
            step(); puzzle_scores(position) = 0; puzzle_stages(position) = 0; endurance_scores(position) = 0;
            step(); puzzle_names(position) = ""; puzzle_stamps(position) = "";
            step(); endurance_names(position) = ""; endurance_stamps(position) = "";
        }
        step(); call_sub(save_data);
        step(); cls();
        step(); locate(10, 4); print(SJ("ランキングデータの初期化終了しました。"));
    }
    step();
    // This is a separate test, not an else. After "1" the choice is still "1", so only one of the
    // two branches runs.
    if (choice == "8") {
        step(); cls();
        step(); locate(10, 4); print(SJ("キャンセルしました。"));
    }
    step(); play_cue(Cue::Choice);
    press_enter_then_close();
}

void hidden_stage_choice() {
    step(); cls();
    step(); color(7);
    step(); locate(0, 10); print();
    step(); print(SJ("隠し機能です。クリアしていないstageも選べます。"));
    step(); put(SJ("stage番号入力（設定範囲 1 ～"), stage_limit, SJ("、それ以外はキャンセル）："));
    step(); input(chosen_start_stage);
    step();
    // Accepts 1 to stage_limit. For a limit of 20 that is 1 to 20. Any other number cancels and
    // resets the chosen stage to 0.
    if (chosen_start_stage > 0 && chosen_start_stage < stage_limit + 1) {
        step(); game_mode = 0;
        step(); call_sub(play_game);
    } else {
        step(); chosen_start_stage = 0;
    }
    step(); choice = "OPE";
}

void hidden_stage_limit() {
    step(); cls();
    step(); color(7);
    step(); locate(0, 10); print(SJ("隠し機能です。ステージ上限入力。"));
    // The typed pass code is read into choice, which is then overwritten with "OPE".
    step(); input("pass code:", choice);
    step();
    if (choice == kAccessCode) {
        // Taken as typed: this is a maintainer's switch, written by the next save.
        step(); input(SJ("上限値"), stage_limit);
    }
    step(); choice = "OPE";
}

void hidden_continue_clear() {
    step(); cls();
    step(); color(7);
    step(); locate(0, 10); print(SJ("隠し機能です。データをクリアします。"));
    step(); print();
    step(); print(SJ("2.コンティニューパラメータクリア"));
    step(); print();
    step(); input("select", choice);
    step();
    if (choice == "2") {
        // Choosing "2" resets the saved continue: score and stage to 0, and the digit range to 10.
        step(); resume_score = 0; resume_stage = 0; resume_digit_range = 10;
    }
    // Saves whatever was typed, even when nothing was cleared.
    step(); call_sub(save_data);
    step(); choice = "OPE";
}

}  // namespace

void options_screen() {
    step(); choice = "";
    while (choice != "OPE") {
        step(); color(7);
        step(); cls();
        step(); locate(10, 2); print(SJ("■オプション設定"));
        step(); locate(10, 4); print(SJ("1. 落下スピード倍率の変更（範囲：0.2～5）"));
        step(); locate(10, 5); print(SJ("　　（現在の倍率："), fall_speed_factor, SJ("）"));
        step(); locate(10, 7); print(SJ("2. ランキングデータの初期化"));
        // The "8." line sits on row 9, or on row 11 when the through-mode line takes row 9.
        float row = 9;
        step();
        if (through_mode == 1) {
            step(); color(3);
            step(); locate(10, 9); put(SJ("p. スルーモードスイッチ：now<"));
            step(); color(5); put("ON");
            step(); color(3); print(">");
            step(); color(7);
            row = 11;
        }
        step(); color(7);
        step(); locate(10, row); print(SJ("8. 設定終了"));
        // The blinking prompt goes two rows below the last item.
        const float prompt_row = row + 2;
        step(); choice = "";
        // Fills choice with the key pressed.
        wait_menu_key(prompt_row);
        step();
        if (choice == "1") {
            fall_speed_dialog();
        } else if (choice == "2") {
            ranking_reset_dialog(prompt_row);
        } else if (choice == "p") {
            step(); play_cue(Cue::Choice);
            step(); locate(0, 0);
            // Toggling does not set "OPE", so the menu is redrawn. The "p" key works even while
            // the through-mode line is hidden.
            if (through_mode == 0) {
                step(); color(2); print(SJ("スルーモードON"));
                step(); through_mode = 1;
            } else {
                step(); color(4); print(SJ("スルーモードOFF"));
                step(); through_mode = 0;
            }
        } else if (choice == "g") {
            hidden_stage_choice();
        } else if (choice == "z") {
            hidden_stage_limit();
        } else if (choice == "c") {
            hidden_continue_clear();
        } else if (choice == "8") {
            step(); play_cue(Cue::Choice);
            step(); choice = "OPE";
        }
    }
}

}  // namespace quarn::game
