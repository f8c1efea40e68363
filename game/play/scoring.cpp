// A play from its start to its end: stages, score, clear, pause, game over, the ending.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void play_game() {
    step(); call_sub(start_stage);
    if (play_ended == 0) {
        step(); call_sub(tick_loop);
    }
}

// Placeholder so the program links while this part is being written.
void add_score() { step(); score = score + gain; }
// Placeholder so the program links while this part is being written.
void stage_clear_check() { step(); }
// Placeholder so the program links while this part is being written.
void pause_game() { step(); }
// Placeholder so the program links while this part is being written.
void game_over() { step(); play_ended = 1; }
// Placeholder so the program links while this part is being written.
void all_clear() { step(); play_ended = 1; }

}  // namespace quarn::game
