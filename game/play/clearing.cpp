// Clearing groups, the bonus cell "G" and the whole-field wipe.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void match_vertical() { step(); match_kind = 0; }
// Placeholder so the program links while this part is being written.
void match_horizontal() { step(); }
// Placeholder so the program links while this part is being written.
void g_pickup(float, float, float) { step(); }
// Placeholder so the program links while this part is being written.
void g_wipe() { step(); }

}  // namespace quarn::game
