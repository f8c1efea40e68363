// The options screen and the hidden functions.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void options_screen() { step(); }

}  // namespace quarn::game
