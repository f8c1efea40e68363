// The start of a stage: its screen, its file, its field and its first piece.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void start_stage() {
    step(); call_sub(draw_stage_screen);
    step(); call_sub(load_stage);
    if (choice != "OK") {
        step(); play_ended = 1;
        return;
    }
    step(); call_sub(draw_field_from_layout);
    step(); call_sub(settle_field);
    step(); call_sub(next_piece);
}

}  // namespace quarn::game
