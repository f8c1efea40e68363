// The save-data file data\QUARN.otk.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void load_save_data() { step(); }

// Placeholder so the program links while this part is being written.
void save_data() { step(); }

}  // namespace quarn::game
