// The game program's entry: start-up in its fixed order, then the main menu; and the error
// trap that shows any runtime error and ends the program.
#include "game/program.h"

#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

const ModuleRecord kModule{"QUARN"};

}  // namespace

void program() {
    set_main_module(&kModule);
    set_module(&kModule);
    step(); sound_open(sound_object);
    step(); on_error_goto(error_screen);
    init_globals();
    step(); randomize(val(right(time_text(), 2)));
    step(); scale_x = (window_metric(2.0f) + 1) / 800;
    step(); scale_y = (window_metric(3.0f) + 1) / 528;
    step(); call_sub(opening_title);
    step(); call_sub(calibrate_speed);
    step(); call_sub(load_save_data);
    step(); main_menu();
}

void error_screen() {
    step(); color(2);
    step(); locate(50, 15);
    step(); print(SJ("エラーが発生しました。"), spc(20));
    step(); locate(50, 16);
    step(); print(SJ("・エラー発生行："), static_cast<float>(error_line()), spc(20));
    step(); locate(50, 17);
    step(); print(SJ("・エラー番号　："), static_cast<float>(error_number()), spc(20));
    step(); color(7);
    step(); locate(50, 18);
    step(); input(SJ("enterで終了します"), choice);
    step(); end_program(0);
}

}  // namespace quarn::game
