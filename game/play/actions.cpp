// The tick loop of a play: keys, moves, collisions, landing; and the bullet display.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void tick_loop() { step(); play_ended = 1; }

// Placeholder so the program links while this part is being written.
void show_bullets() { step(); }

}  // namespace quarn::game
