// The opening title and the main menu.
#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void opening_title() { step(); }

// Placeholder so the program links while this part is being written.
void main_menu() {
    for (;;) {
        step(); play_ended = 0;
        step(); cls();
        step(); locate(10, 4);
        step(); print("1. stage 1    9. end");
        step(); choice = "";
        while (len(choice) == 0) {
            step(); wait_ticks(1);
            step(); choice = inkey();
        }
        if (choice == "1") {
            step(); game_mode = 0; stage = 1;
            step(); call_sub(play_game);
        }
        if (choice == "9") {
            step(); end_program(0);
        }
    }
}

// Placeholder so the program links while this part is being written.
void stage_choice() { step(); }

}  // namespace quarn::game
