// The game's global state, with its values at start-up.
#include "game/globals.h"

namespace quarn::game {

float sound_on = 1;
float sound_object = 0;

}  // namespace quarn::game
