// The top-ten entry after a play and the ranking screen.
#include "game/flow/ranking.h"

#include "game/flow/menu_prompt.h"
#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

// Blanks the small view of the field row by row from the bottom up.
void wipe_small_view() {
    // Rows run from field_bottom up to field_top, and each row's cells are blanked from left to
    // right. The two-tick wait after each row lets the wipe be seen climbing.
    for (float row = field_bottom; row >= field_top; --row) {
        for (float column = field_left; column <= field_right; ++column) {
            step(); locate(column, row);
            step(); put(" ");
        }
        step(); wait_ticks(2);
    }
}

// Exchanges two entries through a float temporary, so a number column can move together with the
// name and stamp columns of the same rows.
void swap_numbers(NumArray1& a, int i, int j) {
    const float t = a(i);
    a(i) = a(j);
    a(j) = t;
}

}  // namespace

// Each byte is tested as unsigned against explicit ranges, so any byte at or above 0x80 fails.
// This covers full-width letters and half-width katakana. The loop never runs for an empty name,
// which therefore passes.
bool valid_name(std::string_view name) {
    for (unsigned char c : name) {
        const bool allowed = c == ' ' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z');
        if (!allowed) return false;
    }
    return true;
}

// This relies on positions 1-9 already being best first, so only position 10 can hold a larger
// score. Each swap moves the new row up one place, and the displaced row goes to 10, where it can
// displace the next smaller one. Example: 500,300,300,200 plus a new 300 ends as 500,300,300,new
// 300,200.
void enter_top_ten(std::string_view name) {
    // Any game_mode other than 0 selects the endurance tables, and only the puzzle table has a
    // stage column.
    const bool puzzle = game_mode == 0;
    NumArray1& scores = puzzle ? puzzle_scores : endurance_scores;
    StrArray1& names = puzzle ? puzzle_names : endurance_names;
    StrArray1& stamps = puzzle ? puzzle_stamps : endurance_stamps;
    Str& last_stamp = puzzle ? puzzle_last_stamp : endurance_last_stamp;

    // The previous tenth row is overwritten here, whatever its score.
    step(); scores(10) = score;
    if (puzzle) {
        step(); puzzle_stages(10) = stage;
    }
    // ranking_screen stars every row whose stamp equals last_stamp, so the stamp is how the new
    // row is found again.
    step(); stamps(10) = date_text() + " " + time_text();
    step(); last_stamp = stamps(10);
    step(); names(10) = Str(name);
    for (int i = 1; i <= 9; ++i) {
        for (int j = i + 1; j <= 10; ++j) {
            step();
            // Strict > leaves equal scores where they are.
            if (scores(j) > scores(i)) {
                swap_numbers(scores, i, j);
                swap(names(i), names(j));
                swap(stamps(i), stamps(j));
                if (puzzle) swap_numbers(puzzle_stages, i, j);
            }
        }
    }
}

// Nothing happens when unranked_play is 1. save_data runs after enter_top_ten, so the written file
// already holds the new row.
void top_ten_entry() {
    step();
    if (unranked_play == 1) return;
    step(); play_cue(Cue::NameEntry);
    step(); gfill(58, 140, 330, 284, 6);
    wipe_small_view();
    step(); color(7); locate(8, 7); print("Game Over");
    step(); color(4); locate(8, 8); print(SJ("scoreがTop10に入りました"));
    step(); color(7); locate(8, 9); print(SJ("名前を入力してください"));
    step(); locate(8, 10); print(SJ(" (英数半角8文字以内)"));
    Str name;
    Str answer;
    // Only y or Y ends the loop. Any other key, n included, asks for the name again.
    while (answer != "y" && answer != "Y") {
        step(); gfill(107, 242, 192, 262, 0);
        step(); color(7); locate(10, 11); put(">");
        step(); line_input(name);
        // A name longer than 8 is cut rather than refused.
        step(); name = left(name, 8);
        step();
        // continue skips the confirmation, and because answer is still empty, the prompt comes
        // back.
        if (!valid_name(name)) continue;
        step(); gfill(107, 239, 192, 262, 6);
        step(); locate(10, 11); color(7); put("[");
        step(); color(5); put(name);
        step(); color(7); print("]", spc(60));
        step(); color(7); locate(10, 12); print(" OK? (y/n)");
        step(); answer = "";
        // The loop polls until inkey returns a key.
        while (len(answer) == 0) {
            step(); wait_ticks_for_input(kLongestWait);
            step(); answer = inkey();
        }
        // Both prompt rows are cleared before the loop test, so a retry starts on blank lines.
        step(); locate(10, 11); print(spc(60));
        step(); locate(10, 12); print(spc(60));
    }
    step(); play_cue(Cue::Choice);
    enter_top_ten(name);
    wipe_small_view();
    step(); call_sub(save_data);
    step(); call_sub(ranking_screen);
    step(); call_sub(draw_stage_screen);
}

// Escape or 8 leaves, and 5 switches tables and redraws everything. choice is cleared at the end
// so the leaving key is not left behind in it.
void ranking_screen() {
    // shown 0 means the puzzle table and 1 the endurance table.
    step(); float shown = game_mode == 0 ? 0 : 1;
    const Str esc = chr(kKeyEscape);
    while (choice != esc && choice != "8") {
        const bool puzzle = shown == 0;
        step(); cls();
        step(); gfill(240, 42, 478, 66, 10);
        step(); gfill(140, 82, 692, 330, 1);
        step(); gfill(140, 82, 692, 128, 14);
        step(); gfill(140, 108, 692, 129, 7);
        step(); gfill(140, 130, 692, 150, 9);
        step(); gfill(140, 151, 692, 172, 11);
        step(); color(7); locate(25, 2);
        step(); print(SJ("<< ランキング TOP10 >>　"), puzzle ? SJ("【パズルモード】") : SJ("【耐久モード】"));
        step(); print();
        step(); color(0);
        step(); print(tab(15), "Rank", tab(21), "Name", tab(32), "Score", tab(44), "Stage", tab(51), "Date", tab(60), "Time");
        const NumArray1& scores = puzzle ? puzzle_scores : endurance_scores;
        StrArray1& names = puzzle ? puzzle_names : endurance_names;
        StrArray1& stamps = puzzle ? puzzle_stamps : endurance_stamps;
        const Str& last_stamp = puzzle ? puzzle_last_stamp : endurance_last_stamp;
        for (int position = 1; position <= 10; ++position) {
            step();
            if (stamps(position) == last_stamp) {
                step(); color(6); put(tab(13), SJ("★"));
            } else {
                step(); put(tab(15));
            }
            // Position 1 uses colour 7, positions 2-3 colour 1, and the rest colour 0.
            step(); color(position == 1 ? 7 : position <= 3 ? 1 : 0);
            // The extra blank aligns the one-digit positions with 10.
            if (position < 10) {
                step(); put(" ");
            }
            step(); put(static_cast<float>(position), tab(21), names(position), tab(31),
                        const_cast<NumArray1&>(scores)(position), tab(44));
            if (puzzle) {
                step(); put(puzzle_stages(position));
            } else {
                step(); put(" -- ");
            }
            step(); print(tab(51), stamps(position));
        }
        step(); choice = "";
        while (choice != esc && choice != "8" && choice != "5") {
            step(); wait_ticks_for_input(ticks_to_blink());
            step(); choice = inkey();
            step();
            // The help lines are redrawn only when time_text differs from blink_stamp, each time
            // in colour 3 or 4 picked by rnd, which makes them blink. They are skipped once a
            // leaving key has been read.
            if (time_text() != blink_stamp && choice != esc && choice != "8") {
                step(); color(static_cast<float>(static_cast<int>(rnd(1) * 2 + 3)));
                step(); locate(15, 16); print(SJ(">>ESCキー または 8 を押すと戻ります。"));
                step(); locate(15, 17); print(SJ(">>モード切替は 5 を押してください。"));
                step(); blink_stamp = time_text();
            }
        }
        step(); play_cue(Cue::Choice);
        step();
        // 1 - shown flips between 0 and 1.
        if (choice == "5") shown = 1 - shown;
    }
    step(); choice = "";
}

}  // namespace quarn::game
