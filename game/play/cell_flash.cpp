// Showing one field cell in two colours: one for the small view, another for the wide view.
#include "game/play/cell_flash.h"

#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {

void show_cell(float column, float row, std::string_view text, float small_colour, float wide_colour) {
    step(); locate(column, row); color(small_colour); put(text);
    step(); locate(2 * column - field_left + wide_view_left, row); color(wide_colour); put(fullwidth(text));
}

}  // namespace quarn::game
