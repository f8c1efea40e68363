// Stage files: the name from the stage number and the checked loader.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
Str stage_file_name(float) { return Str("data\\s001.oto"); }

// Placeholder so the program links while this part is being written.
void load_stage() { step(); choice = "NO-FIL"; }

}  // namespace quarn::game
