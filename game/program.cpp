// A short program of numbered steps that stands in for the game until the game exists:
// two sounds at once, text in colours, Japanese and ASCII, then a wait for a key, and the
// stage-clear sound as it ends.
#include "game/program.h"

#include "game/globals.h"
#include "game/play/sound_cues.h"
#include "runtime/console/platform/common/cp932.h"
#include "runtime/console/sound.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/frame.h"

namespace quarn::game {
namespace {

const ModuleRecord kModule{"QUARN"};

}  // namespace

void program() {
    set_main_module(&kModule);
    set_module(&kModule);
    step(); sound_open(&sound_object);
    step(); play_cue(12);
    step(); play_cue(30);
    step(); cls();
    step(); color(6);
    step(); locate(30, 2);
    step(); print_str(SJ("ヨミトネ  QUARN"), Sep::End);
    step(); color(7);
    step(); locate(10, 5);
    step(); print_str(SJ("数字を落として、となりと足して１０にしよう。"), Sep::End);
    step(); locate(10, 6);
    step(); print_str("Drop the digits; make ten with their neighbours.", Sep::End);
    step(); locate(10, 8);
    for (int c = 0; c < 16; ++c) {
        step(); color(c);
        step(); print_str(std::string(1, "0123456789ABCDEF"[c]), Sep::Semicolon);
    }
    step(); color(2);
    step(); locate(10, 10);
    step(); print_str(SJ("■□★☆○●◎①②③×─│┌┐└┘"), Sep::End);
    step(); color(5, std::nullopt, std::nullopt, 5);
    step(); locate(10, 12);
    step(); print_str(SJ(" 反転表示 reverse "), Sep::End);
    step(); color(7, std::nullopt, std::nullopt, 4);
    step(); locate(0, 20);
    step(); wait_any_key(SJ("何かキーを押すと終わります。"));
    step(); play_cue(7);
    step(); end_program(0);
}

}  // namespace quarn::game
