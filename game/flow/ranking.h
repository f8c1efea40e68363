// The top-ten tables' rules that do not need the screen: which names are allowed and how a
// new entry takes its place.
#pragma once

#include <string_view>

namespace quarn::game {

// A name may hold blanks, full stops, digits and ASCII letters only; an empty name is fine.
bool valid_name(std::string_view name);

// Puts the current `score` (and `stage` for the puzzle table) with `name` and the current
// stamp into position 10 of the table of `game_mode`, then sorts the table best first; a
// score equal to others goes after them.
void enter_top_ten(std::string_view name);

}  // namespace quarn::game
