// The key card in the terminal: its framed box of text laid over the grid's cells.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/terminal_look.h"

namespace quarn::platform::terminal {

// `looks` (`columns` cells a row) with the card's `lines` (UTF-8) in a framed box centred
// over them, the same cells the window's card covers. A full-width character cut by the
// box's edge leaves a blank in the half outside it.
std::vector<CellLook> with_key_card(std::vector<CellLook> looks, int columns, const std::vector<std::string>& lines);

}  // namespace quarn::platform::terminal
