// The playfield: the stage screen, the two views of the field, pieces and settling.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void draw_stage_screen() { step(); cls(); }
// Placeholder so the program links while this part is being written.
void draw_field_from_layout() { step(); }
// Placeholder so the program links while this part is being written.
void draw_cell(float, float, std::string_view) { step(); }
// Placeholder so the program links while this part is being written.
float read_cell(float column, float row) { return screen_char(column, row, 0.0f); }
// Placeholder so the program links while this part is being written.
float next_value() { return 1; }
// Placeholder so the program links while this part is being written.
void next_piece() { step(); }
// Placeholder so the program links while this part is being written.
void settle_field() { step(); }
// Placeholder so the program links while this part is being written.
void reload_fall_countdown() { step(); }
// Placeholder so the program links while this part is being written.
void gbox(float, float, float, float, float) { step(); }
// Placeholder so the program links while this part is being written.
void gfill(float, float, float, float, float) { step(); }
// Placeholder so the program links while this part is being written.
void gline(float, float, float, float, float) { step(); }

}  // namespace quarn::game
