// The top-ten entry and the ranking screen.
#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

// Placeholder so the program links while this part is being written.
void top_ten_entry() { step(); }

// Placeholder so the program links while this part is being written.
void ranking_screen() { step(); }

}  // namespace quarn::game
