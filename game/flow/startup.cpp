// Start-up's speed calibration.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void calibrate_speed() { step(); }

}  // namespace quarn::game
