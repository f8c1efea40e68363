// The statement frame: pump counting, events and the break key, subroutines, the close
// rules and the end of the program.
#include "runtime/core/frame.h"

#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/statements.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::FakePlatform;
using testing::RuntimeTest;

class Frame : public RuntimeTest {};

// A pump is detected by a change in platform.polls. Step 1 pumps and resets the counter to 10,
// steps 2-11 count it down, and step 12 pumps again.
TEST_F(Frame, PumpsAtTheFirstStepAndThenEveryEleventh) {
    std::vector<int> pumped_at;
    for (int n = 1; n <= 34; ++n) {
        int before = platform.polls;
        step();
        if (platform.polls != before) pumped_at.push_back(n);
    }
    EXPECT_EQ(pumped_at, (std::vector<int>{1, 12, 23, 34}));
}

// Eleven passes of three steps make 33 steps. Pumps fall on steps 1, 12 and 23 wherever those
// steps fall within a pass.
TEST_F(Frame, ALoopOfThreeStepsPumpsByStepsNotByPasses) {
    int pumps = 0;
    for (int pass = 0; pass < 11; ++pass) {  // 33 steps
        for (int s = 0; s < 3; ++s) {
            int before = platform.polls;
            step();
            if (platform.polls != before) ++pumps;
        }
    }
    EXPECT_EQ(pumps, 3);  // steps 1, 12 and 23
}

TEST_F(Frame, StepTakesTheCallersLine) {
    // Both statements share one source line, so step's defaulted __builtin_LINE and __LINE__ give
    // the same number.
    step(); int line = __LINE__;
    EXPECT_EQ(runtime.frame.line, line);
}

TEST_F(Frame, CtrlCShowsTheBreakTextAndEndsAfterAKey) {
    static const ModuleRecord module{"QUARN"};
    set_module(&module);
    // Character 3 is the Ctrl+C that raises the break event, and 'x' is the key that ends the
    // break wait. The text starts with a line break and spans two lines, so the first four rows
    // are searched together.
    platform.events = {platform::Event::character(3), platform::Event::character('x')};
    EXPECT_THROW(step(), ProgramEnd);
    EXPECT_TRUE(runtime.frame.program_ending);
    std::string screen;
    for (int r = 0; r < 4; ++r) screen += row_text(r);
    EXPECT_NE(screen.find(SJ("中断しました QUARN[")), std::string::npos);
    EXPECT_NE(screen.find(SJ("任意のキーを押してください")), std::string::npos);
    EXPECT_TRUE(runtime.keys.empty());  // the key is not passed to the program
}

TEST_F(Frame, ClosingTheWindowDuringTheBreakWaitEndsAtOnce) {
    // No key follows Ctrl+C, so the one wait receives the close, quit is set, and wait_any_key
    // throws before a second wait.
    platform.events = {platform::Event::character(3)};
    platform.close_when_idle = true;  // the wait for a key receives the close
    EXPECT_THROW(step(), ProgramEnd);
    EXPECT_EQ(platform.waits, 1);
    EXPECT_TRUE(runtime.frame.quit);
}

TEST_F(Frame, ClosingTheWindowEndsTheProgramAtTheNextPump) {
    step();  // the first pump
    // The close is only polled at the next pump, step 12. Steps 2-11 never look at the platform.
    platform.events = {platform::Event::close()};
    for (int n = 2; n <= 11; ++n) EXPECT_NO_THROW(step());
    EXPECT_THROW(step(), ProgramEnd);  // step 12 pumps
}

// The statics are needed because a Label is a plain function pointer and cannot capture. The 129th
// call finds 128 records and raises error 32, SubroutineStackFull. Every level is left by the
// exception without return_sub.
TEST_F(Frame, SubroutinesNest128Deep) {
    static int depth = 0;
    static int deepest = 0;
    struct Nest {
        static void down() {
            ++depth;
            deepest = std::max(deepest, depth);
            if (depth < 200) call_sub(&Nest::down);
            --depth;
        }
    };
    depth = 0;
    deepest = 0;
    EXPECT_EQ(error_of([] { call_sub(&Nest::down); }), 32);
    EXPECT_EQ(deepest, 128);
    EXPECT_EQ(runtime.frame.subroutine_count, 128);  // abandoned calls keep their records
}

TEST_F(Frame, ReturnWithoutACallIsError3) {
    // With an empty stack, return_sub raises ReturnWithoutCall, which error_of reports as 3.
    EXPECT_EQ(error_of([] { return_sub(); }), 3);
}

TEST_F(Frame, CallRestoresTheCallersLine) {
    set_line(40);
    // The subroutine changes the current line; call_sub puts back 40 and pops its record.
    call_sub([] { set_line(77); });
    EXPECT_EQ(runtime.frame.line, 40);
    EXPECT_EQ(runtime.frame.subroutine_count, 0);
}

TEST_F(Frame, FunctionKeyWithoutHandlerIsNotQueued) {
    // No handler was set, so the F3 event is not queued.
    dispatch_window_event(platform::Event::key_down(platform::Key::F3));
    EXPECT_EQ(runtime.frame.queue_length, 0);
}

TEST_F(Frame, FunctionKeyHandlerRunsAtAStepAndNotTwiceInARow) {
    static int runs = 0;
    runs = 0;
    // F1 is event 2, so this is F3. The first step dispatches and sets dispatched_mark. The
    // re-raised F3 then waits through the second step, which only clears the mark, and runs at the
    // third.
    set_event_handler(kFirstFunctionKeyEvent + 2, [] { ++runs; });
    dispatch_window_event(platform::Event::key_down(platform::Key::F3));
    dispatch_window_event(platform::Event::key_down(platform::Key::F3));  // already pending: ignored
    EXPECT_EQ(runtime.frame.queue_length, 1);
    step();
    EXPECT_EQ(runs, 1);
    dispatch_window_event(platform::Event::key_down(platform::Key::F3));
    step();  // a step must run between two dispatches
    EXPECT_EQ(runs, 1);
    step();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(runtime.frame.subroutine_count, 0);
}

TEST_F(Frame, ErrorInASubroutineReachesTheTrapWithTheRecordKept) {
    static std::uint16_t failing_line = 0;
    // The error leaves call_sub by exception, so one record remains. caught.line is the line of
    // the step inside the subroutine.
    int number = error_of([] {
        call_sub([] {
            step(); failing_line = static_cast<std::uint16_t>(__LINE__);
            raise_error(ErrorNumber::DivisionByZero, 0);
        });
    });
    EXPECT_EQ(number, 11);
    EXPECT_EQ(caught.line, failing_line);
    EXPECT_EQ(runtime.frame.subroutine_count, 1);
}

// A whole run through start_process.
struct ProcessRun {
    FakePlatform platform;
    int exit_code = -1;
    // The whole program runs inside the constructor. A non-empty window_failure makes the window
    // fail to open.
    explicit ProcessRun(Label program, std::string window_failure = "") {
        platform.window_failure = std::move(window_failure);
        exit_code = start_process(platform, "/usr/games/quarn.bin", program);
    }
};

TEST(Process, EndProgramGivesItsExitCodeAndRunsExitCallbacksLastFirst) {
    static std::string order;
    order.clear();
    // Callbacks registered as a then b run as b then a. The window title is the program name
    // without its folder.
    ProcessRun run([] {
        at_program_exit([](void*) { order += 'a'; }, nullptr);
        at_program_exit([](void*) { order += 'b'; }, nullptr);
        step();
        end_program(7);
    });
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_EQ(order, "ba");
    EXPECT_EQ(run.platform.title, "quarn");
}

TEST(Process, LastStepReturningEndsWithZero) {
    ProcessRun run([] { step(); });
    EXPECT_EQ(run.exit_code, 0);
}

TEST(Process, WindowThatCannotOpenIsAStartupFailure) {
    static bool ran = false;
    // The failure is reported in one message box before the program body runs, and the exit code
    // is non-zero.
    ProcessRun run([] { ran = true; }, "no display");
    EXPECT_FALSE(ran);
    ASSERT_EQ(run.platform.boxes.size(), 1u);
    EXPECT_EQ(run.platform.boxes[0], SJ("ウィンドウをオープンできません"));
    EXPECT_NE(run.exit_code, 0);
}

TEST(Process, StartupFailureTexts) {
    const std::pair<int, const char*> cases[] = {
        {7, "システムに異常があります"}, {1010, "リソースが見つかりません"}, {1011, "メタファイルが作成できません"},
        {1012, "フォームデータがありません"}, {1014, "ウィンドウをオープンできません"}, {42, "メモリが足りません"}};
    // startup_failure_text returns CP932, so the expected UTF-8 texts are converted before
    // comparing.
    for (const auto& [code, text] : cases) EXPECT_EQ(startup_failure_text(code), cp932::from_utf8(text)) << code;
}

TEST(Process, FaultInTheProgramShowsWhereItHappened) {
    // An exception other than ProgramEnd is reported in one message box, naming the module and the
    // line set last (321). The exit code is non-zero.
    ProcessRun run([] {
        static const ModuleRecord module{"QUARN"};
        set_main_module(&module);
        set_module(&module);
        set_line(321);
        throw std::runtime_error("bug");
    });
    ASSERT_EQ(run.platform.boxes.size(), 1u);
    EXPECT_EQ(run.platform.boxes[0], SJ("続行不可能なエラーが発生しました QUARN [321行]\r\n"));
    EXPECT_NE(run.exit_code, 0);
}

TEST(Process, UntrappedErrorInARunningProgramIsShownUnderItsOutputAndEndsOnTheKey) {
    // A program with no trap prints a line, then divides by zero: the player sees the
    // report below what the program wrote, with the line of the failing step, and the
    // key pressed there ends the program.
    static unsigned failing_line = 0;
    // A static zero keeps the division at run time, where the next step's check_float turns it
    // into error 11 with the division's line. The static is also needed because the lambda cannot
    // capture.
    static float zero = 0;
    struct KeyWhenWaiting : FakePlatform {
        std::optional<platform::Event> wait_event(std::int64_t timeout_us) override {
            // The first wait returns the key 'k'. Any later wait falls back to the fake's default
            // close, so waits == 1 shows that the key ended the program.
            if (waits++ == 0) return platform::Event::character('k');
            return FakePlatform::wait_event(timeout_us);  // a close: the key did not end it
        }
    } platform;
    platform.keep_shown = true;
    const int exit_code = start_process(platform, "quarn", [] {
        static const ModuleRecord module{"QUARN"};
        set_main_module(&module);
        set_module(&module);
        step(); locate(0, 3);
        step(); print("ready");
        step(); failing_line = __LINE__; float result = 1 / zero;
        step(); print("not reached", result);
    });
    // The program ends with exit code 0 even though an untrapped error ended it.
    EXPECT_EQ(exit_code, 0);
    ASSERT_EQ(platform.shown.size(), 24u);
    const std::string report = "QUARN [" + std::to_string(failing_line) + SJ("行]:エラー[11]");
    // Of the 24 rows, row 3 holds the output, row 5 the report with the failing line and error 11,
    // and row 6 the key prompt.
    EXPECT_EQ(platform.shown[3].substr(0, 6), "ready ");
    EXPECT_EQ(platform.shown[5].substr(0, report.size() + 1), report + " ");
    EXPECT_EQ(platform.shown[6].substr(0, 27), SJ("任意のキーを押してください "));
    EXPECT_EQ(platform.waits, 1);  // the key ended the program
    for (const std::string& row : platform.shown) EXPECT_EQ(row.find("not reached"), std::string::npos);
}

TEST(Process, ProgramNameDropsFolderAndExtension) {
    EXPECT_EQ(program_name_from_path("/usr/games/quarn"), "quarn");
    EXPECT_EQ(program_name_from_path("build/QUARN.EXE"), "QUARN");
    // Only the last extension is dropped: a.b.c keeps a.b.
    EXPECT_EQ(program_name_from_path("a.b.c"), "a.b");
    EXPECT_EQ(program_name_from_path("quarn"), "quarn");
}

}  // namespace
}  // namespace quarn
