// The runtime's demonstration program. Its second screen asks for a line and a number, its
// third ends in an untrapped error, so the runtime's own report can be seen and tested.
#include "app/demo_program.h"

#include "runtime/console/sound.h"
#include "runtime/statements.h"

namespace quarn::demo {
namespace {

// Registered as both the main module and the current module when program starts.
const ModuleRecord kModule{"QUARN"};
// The handle that sound_open fills in and that each sound_command then uses.
float sound_object = 0;

// Drops the first character of the number's text, puts "0" in front and keeps the last two
// characters, so the file name always has a two-character number.
void cue(int n) {
    Str command;
    command = Str("play data\\se") + right(Str("0") + mid(str(static_cast<float>(n)), 2), 2) + ".wav";
    step(); quarn::sound_command(sound_object, command);
}

// A step() comes before every statement, so each one is a numbered step of the runtime.
void first_screen() {
    step(); cls();
    step(); fill_box(72, 24, 568, 56, 2);
    step(); draw_box(70, 22, 570, 58, 14);
    step(); draw_line(80, 300, 560, 300, 12);
    step(); draw_line(80, 310, 560, 310, 11, 2);
    step(); fill_box(560, 150, 600, 190, 5);
    step(); color(14);
    step(); locate(30, 2);
    step(); print(SJ("ヨミトネ  QUARN"));
    step(); color(7);
    step(); locate(10, 5);
    step(); print(SJ("数字を落として、となりと足して１０にしよう。"));
    step(); locate(10, 6);
    step(); print("Drop the digits; make ten with their neighbours.");
    step(); locate(10, 8);
    // mid counts from 1, so `c + 1` picks the hex digit for colour `c`. Each of the 16 colours
    // shows its own number.
    for (int c = 0; c < 16; ++c) {
        step(); color(static_cast<float>(c));
        step(); put(mid(Str("0123456789ABCDEF"), static_cast<float>(c + 1), 1));
    }
    step(); color(2);
    step(); locate(10, 10);
    step(); print(SJ("■□★☆○●◎①②③×─│┌┐└┘"));
    step(); quarn::color(5, std::nullopt, std::nullopt, 5);
    step(); locate(10, 12);
    step(); print(SJ(" 反転表示 reverse "));
    step(); quarn::color(7, std::nullopt, std::nullopt, 4);
    step(); locate(0, 20);
    // Holds the first screen until a key is pressed.
    step(); wait_any_key(SJ("何かキーを押すと次へ進みます。"));
}

void input_screen() {
    Str name;
    float number = 0;
    step(); cls();
    step(); locate(10, 3);
    step(); line_input(SJ("名前を入力してください："), name);
    step(); locate(10, 5);
    step(); print(SJ("こんにちは、"), name, SJ("さん。"));
    step(); locate(10, 7);
    step(); input(SJ("数を入力してください"), number);
    step(); locate(10, 10);
    step(); print(SJ("その２倍は"), number * 2, SJ("です。"));
    step(); locate(10, 12);
    step(); print(SJ("全角にすると"), fullwidth(name), SJ("です。"));
}

}  // namespace

// The modules must be set before the first step, and the sound must be opened before the first cue
// uses it.
void program() {
    set_main_module(&kModule);
    set_module(&kModule);
    step(); quarn::sound_open(sound_object);
    cue(12);
    cue(30);
    first_screen();
    cue(7);
    input_screen();
    step(); locate(10, 15);
    step(); print(SJ("次の行は画面の外に文字を置こうとして、実行時エラーになります。"));
    // The message above says this column lies outside the screen, so this step ends the demo in
    // the runtime's error report.
    step(); locate(80, 16);
    step(); end_program(0);
}

}  // namespace quarn::demo
