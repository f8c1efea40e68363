// Endurance mode's work for each new piece: dots, speed-ups and row drops.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void endurance_tick() { step(); }

}  // namespace quarn::game
