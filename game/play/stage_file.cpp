// Stage files: the name from the stage number and the checked loader.
#include "game/globals.h"
#include "game/routines.h"
#include "runtime/statements.h"

namespace quarn::game {

Str stage_file_name(float stage_number) {
    // The number text starts with its sign position, a blank for a number that is not
    // negative; the name uses the digits alone. A minus sign stays, so that a negative
    // stage (a typed stage limit can make one) names no file instead of another stage's.
    Str digits;
    step(); digits = str(stage_number);
    if (left(digits, 1) == " ") { step(); digits = mid(digits, 2); }
    if (len(digits) == 1) { step(); digits = "00" + digits; }
    if (len(digits) == 2) { step(); digits = "0" + digits; }
    return Str("data\\s" + digits + ".oto");
}

void load_stage() {
    for (float row = field_top; row <= field_bottom; ++row) {
        for (float col = field_left; col <= field_right; ++col) {
            step(); cell_digit(col, row) = 0;
        }
    }
    step(); float check_sum = 0;
    Str name;
    step(); name = stage_file_name(stage);
    if (!file_exists(name)) {
        step(); choice = "NO-FIL";
        return;
    }
    step(); open_input(name, 1);
    float item = 0;
    step(); input_file(1, item);
    step(); check_sum = check_sum + item;
    step(); bullets = 0;
    for (float row = field_top; row <= field_bottom; ++row) {
        for (float col = field_left; col <= field_right; ++col) {
            step(); input_file(1, item);
            if (item == 0) {
                step(); cell_text(col, row) = right(str(static_cast<float>(int_floor(rnd(1) * 9 + 1))), 1);
                step(); cell_digit(col, row) = 1;
                step(); bullets = bullets + 1;
            } else {
                step(); cell_digit(col, row) = 0;
                if (item == 1) cell_text(col, row) = " ";  // NOLINT(bugprone-branch-clone): as unknown codes below
                else if (item == 2) cell_text(col, row) = "#";
                else if (item == 3) cell_text(col, row) = "*";
                else if (item == 4) cell_text(col, row) = "$";
                else if (item == 5) cell_text(col, row) = "G";
                // Codes outside the table have no character of their own: an empty cell,
                // rather than whatever an earlier stage left there.
                else cell_text(col, row) = " ";
            }
            step(); check_sum = check_sum + item;
        }
    }
    float check_number = 0;
    step(); input_file(1, check_number);
    step(); close_file(1);
    step(); bullets = bullets * 3;
    if (check_sum != check_number) {
        step(); choice = "NG";
    } else {
        step(); choice = "OK";
    }
}

}  // namespace quarn::game
