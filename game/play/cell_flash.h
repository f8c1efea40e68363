// Showing one field cell in two colours: one for the small view, another for the wide view.
#pragma once

#include <string_view>

namespace quarn::game {

// Prints `text` at the small-view cell in `small_colour` and its full-width form at the
// wide-view cell in `wide_colour` (draw_cell uses one colour for both).
void show_cell(float column, float row, std::string_view text, float small_colour, float wide_colour);

}  // namespace quarn::game
