// The game's error trap after a failing calculation: the error screen with the number and
// the line of the step that failed, in a whole run of a program.
#include "game/program.h"

#include <gtest/gtest.h>

#include "game/globals.h"
#include "game/routines.h"
#include "runtime/core/program.h"
#include "tests/support/fake_platform.h"

namespace quarn::game {
namespace {

const ModuleRecord kModule{"QUARN"};

unsigned g_failing_line = 0;
Label g_routine = nullptr;

// Game-style routines whose arithmetic fails in their second step.
void points_per_digit_left() {
    step(); remaining_digits = 0;
    step(); g_failing_line = __LINE__; gain = 1000 / remaining_digits;
    step(); call_sub(add_score);
}
void score_without_digits() {
    step(); remaining_digits = 0; score = 0;
    step(); g_failing_line = __LINE__; gain = score / remaining_digits;
    step(); call_sub(add_score);
}
void doubled_score() {
    step(); score = 3e38f;
    step(); g_failing_line = __LINE__; score = score * 2;
    step(); gain = 0;
}
void sum_by_no_divisor() {
    step(); sum_divisor = 0; gain = 13;
    step(); g_failing_line = __LINE__; last_gain = mod(gain, sum_divisor);
    step(); gain = 0;
}

// The game's start-up as far as the trap, then the routine as a subroutine.
void program_with_routine() {
    set_main_module(&kModule);
    set_module(&kModule);
    step(); on_error_goto(error_screen);
    init_globals();
    step(); call_sub(g_routine);
    step(); end_program(0);
}

TEST(ErrorTrap, AFailedCalculationShowsItsNumberAndLine) {
    const struct {
        const char* what;
        Label routine;
        int error;
    } cases[] = {
        {"division by zero", points_per_digit_left, 11},
        {"zero divided by zero", score_without_digits, 5},
        {"overflow", doubled_score, 6},
        {"remainder by zero", sum_by_no_divisor, 11},
    };
    for (const auto& c : cases) {
        testing::FakePlatform platform;
        platform.keep_shown = true;  // the screen as the trap waits for Enter
        g_routine = c.routine;
        g_failing_line = 0;
        const int exit_code = start_process(platform, "quarn", program_with_routine);
        EXPECT_EQ(exit_code, 0) << c.what;
        ASSERT_EQ(platform.shown.size(), 24u) << c.what;
        EXPECT_EQ(platform.shown[15].substr(50, 22), SJ("エラーが発生しました。")) << c.what;
        const std::string line_label = SJ("・エラー発生行：");
        const std::string line_text = " " + std::to_string(g_failing_line) + " ";
        EXPECT_EQ(platform.shown[16].substr(50, line_label.size() + line_text.size()), line_label + line_text) << c.what;
        const std::string number_label = SJ("・エラー番号　：");
        const std::string number_text = " " + std::to_string(c.error) + " ";
        EXPECT_EQ(platform.shown[17].substr(50, number_label.size() + number_text.size()), number_label + number_text)
            << c.what;
        EXPECT_NE(platform.shown[18].find(SJ("enterで終了します")), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace quarn::game
