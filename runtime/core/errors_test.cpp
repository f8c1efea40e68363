// Runtime errors: the trap, the runtime's own report with its registry record and library
// text, errors inside the trap, the break code, and the system-error mapping.
#include "runtime/core/errors.h"

#include "runtime/console/text_screen.h"
#include "runtime/core/error_record.h"
#include "runtime/core/program.h"
#include "runtime/core/system_errors.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::FakePlatform;

const ModuleRecord kModule{"QUARN"};

std::string screen_text(const Runtime& r) {
    std::string all;
    // Exactly 80 bytes are taken from each row, so an offset divisible by 80 is the start of a
    // row.
    for (const auto& row : r.window.image.cells) all.append(reinterpret_cast<const char*>(row.chars.data()), 80);
    return all;
}

// Runs `program` to its end on a fake platform and keeps what the run left behind.
struct Outcome {
    FakePlatform platform;
    // Stays -1 unless start_process returns.
    int exit_code = -1;
};

// prepare sets up registry values and library texts before the run starts. The platform lives in
// the returned Outcome, so the test can inspect it afterwards.
std::unique_ptr<Outcome> run(Label program, const std::function<void(FakePlatform&)>& prepare = {}) {
    auto out = std::make_unique<Outcome>();
    if (prepare) prepare(out->platform);
    out->exit_code = start_process(out->platform, "quarn", program);
    return out;
}

// The screen is gone after the run; programs copy it here before they end.
std::string g_screen;
void keep_screen() { g_screen = screen_text(rt()); }

TEST(Errors, UntrappedErrorReportsInTheWindowAndRecordsIt) {
    auto out = run([] {
        set_main_module(&kModule);
        set_module(&kModule);
        set_line(1234);
        g_screen.clear();
        struct Keep { ~Keep() { keep_screen(); } } keep;  // runs while the report unwinds
        // 0x0203 is checked below as FUNC 2 and INFO 3.
        raise_error(ErrorNumber::BadArgument, 0x0203);
    });
    EXPECT_EQ(out->exit_code, 0);
    EXPECT_NE(g_screen.find(SJ("QUARN [1234行]:エラー[5]")), std::string::npos);
    EXPECT_NE(g_screen.find(SJ("任意のキーを押してください")), std::string::npos);
    auto& reg = out->platform.registry;
    // The record is read from the CurrentUser hive.
    auto at = [&](const char* name) { return reg.at(FakePlatform::registry_path(platform::Hive::CurrentUser, kErrorRecordKey, name)); };
    EXPECT_EQ(at("MODL").text, "QUARN");
    EXPECT_EQ(at("LINE").number, 1234u);
    EXPECT_EQ(at("CODE").number, 5u);
    EXPECT_EQ(at("FUNC").number, 2u);
    EXPECT_EQ(at("INFO").number, 3u);
    EXPECT_EQ(at("TIME").text, "2011/01/05 12:00:00");
    EXPECT_EQ(at("MODE").text, SJ("独立型"));
    EXPECT_EQ(at("RTL").text, "V6.00 L10 U002");
}

TEST(Errors, LibraryTextFollowsOnASecondLine) {
    auto out = run(
        [] {
            set_module(&kModule);
            struct Keep { ~Keep() { keep_screen(); } } keep;
            raise_error(ErrorNumber::DivisionByZero, 0);
        },
        [](FakePlatform& p) {
            platform::RegistryValue dir;
            dir.text = "/opt/rt/";
            p.registry[FakePlatform::registry_path(platform::Hive::CurrentUser, kSettingsKey, "VELTRX")] = dir;
            // Library texts are keyed by the joined path, '#', and the error number.
            p.library_texts["/opt/rt/Q7RTER60.DLL#11"] = SJ("ゼロ除算");
        });
    auto first = g_screen.find(SJ(":エラー[11]"));
    auto second = g_screen.find(SJ("ゼロ除算"));
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(second % 80, 0u);  // at the start of the next row
}

TEST(Errors, TrappedErrorRunsTheTrapAndLeavesTheRegistryAlone) {
    static int trapped_number = 0;
    static unsigned trapped_line = 0;
    static unsigned failing_line = 0;
    auto out = run([] {
        set_module(&kModule);
        // Each step() precedes the statement it belongs to, so the trap is set before the failing
        // call.
        step(); on_error_goto([] {
            trapped_number = error_number();
            trapped_line = error_line();
            end_program(0);
        });
        // failing_line is taken on the same line as the step before locate, which is the line the
        // trap reads back.
        step(); failing_line = __LINE__;
        locate(99, 0);
    });
    EXPECT_EQ(trapped_number, 5);
    EXPECT_EQ(trapped_line, failing_line);
    // A trapped error writes no registry values in this run.
    EXPECT_TRUE(out->platform.registry.empty());
}

TEST(Errors, ErrorBeforeTheTrapIsReportedByTheRuntime) {
    static bool trap_ran = false;
    auto out = run([] {
        set_module(&kModule);
        // cls(9) fails before any trap is set, so the runtime reports the error and writes the
        // record.
        step(); cls(9);
        step(); on_error_goto([] { trap_ran = true; });
    });
    EXPECT_FALSE(trap_ran);
    EXPECT_FALSE(out->platform.registry.empty());
}

TEST(Errors, ErrorInsideTheTrapIsReportedWithTheHandlersLine) {
    static unsigned handler_line = 0;
    auto out = run([] {
        set_module(&kModule);
        step(); on_error_goto([] {
            step(); handler_line = __LINE__;
            // The trap is already running, so this error is reported with the handler's own line.
            color(77);
        });
        // This first error is what enters the trap.
        step(); color(16);
    });
    auto& reg = out->platform.registry;
    auto line = reg.at(FakePlatform::registry_path(platform::Hive::CurrentUser, kErrorRecordKey, "LINE"));
    EXPECT_EQ(line.number, handler_line);
}

TEST(Errors, UntrappedCancelCodeRunsTheBreakHandling) {
    run([] {
        set_module(&kModule);
        struct Keep { ~Keep() { keep_screen(); } } keep;
        raise_error(ErrorNumber::LineInputCancelled, 0);
    });
    EXPECT_NE(g_screen.find(SJ("中断しました")), std::string::npos);
    // The break handling shows its own message and no numbered error line.
    EXPECT_EQ(g_screen.find(SJ("エラー[98]")), std::string::npos);
}

TEST(Errors, NumberZeroAndErrorsWhileBusyAreIgnored) {
    FakePlatform platform;
    Runtime runtime(platform);
    RuntimeScope scope(runtime);
    EXPECT_NO_THROW(raise_error(ErrorNumber::None, 0));
    runtime.errors.busy = true;
    // With busy set, the error is dropped and number stays 0.
    EXPECT_NO_THROW(raise_error(ErrorNumber::BadArgument, 0));
    EXPECT_EQ(runtime.errors.number, 0);
}

TEST(SystemErrors, Mapping) {
    const std::pair<std::uint32_t, int> cases[] = {
        {1, 5}, {2, 63}, {3, 63}, {110, 63}, {4, 66}, {113, 66}, {5, 75}, {32, 75}, {8, 7}, {11, 71},
        {15, 72}, {21, 72}, {18, 67}, {112, 67}, {19, 73}, {20, 60}, {34, 60}, {30, 54}, {50, 28},
        {65, 55}, {123, 55}, {267, 55}, {80, 64}, {183, 64}, {87, 5}, {108, 59}, {111, 61}, {9999, 27}};
    // Each system code is checked against its runtime error; an unlisted code (9999) gives 27,
    // SystemFailure.
    for (auto [code, want] : cases) EXPECT_EQ(static_cast<int>(runtime_error_for_system_error(code)), want) << code;
}

class StandInTrap : public testing::RuntimeTest {};

// A named function, so the restored trap can be compared by address.
void program_trap() {}

// The caught error comes back whole; the program's trap and a clear record are back
// afterwards, whether the block raised, ran through or ended the program.
TEST_F(StandInTrap, GivesBackTheErrorAndLeavesNoTrace) {
    set_line(40);
    on_error_goto(program_trap);
    const CaughtError caught = run_with_stand_in_trap([] {
        set_line(41);
        raise_error(ErrorNumber::InputPastEnd, 0x2304);
    });
    EXPECT_EQ(caught.number, ErrorNumber::InputPastEnd);
    EXPECT_EQ(caught.line, 41u);
    EXPECT_EQ(caught.info, 0x2304u);
    EXPECT_EQ(runtime.frame.trap, &program_trap);
    // The program sees no error number after the block, because the earlier record was put back.
    EXPECT_EQ(error_number(), 0);
    EXPECT_FALSE(runtime.errors.trap_running);
    EXPECT_FALSE(runtime.errors.busy);

    // A block that runs through gives None.
    EXPECT_EQ(run_with_stand_in_trap([] {}).number, ErrorNumber::None);
    EXPECT_EQ(runtime.frame.trap, &program_trap);

    // ProgramEnd passes through, but Restore still puts the program's trap back.
    EXPECT_THROW(run_with_stand_in_trap([] { end_program(0); }), ProgramEnd);
    EXPECT_EQ(runtime.frame.trap, &program_trap);
}

class SystemErrorRaise : public testing::RuntimeTest {};

TEST_F(SystemErrorRaise, RecordsTheSystemCode) {
    // The system code is mapped to 67, and the original code is kept as APIERR in the record.
    EXPECT_EQ(error_of([] { raise_system_error(112, 0); }), 67);
    auto v = platform.registry.at(FakePlatform::registry_path(platform::Hive::CurrentUser, kErrorRecordKey, "APIERR"));
    EXPECT_EQ(v.number, 112u);
}

}  // namespace
}  // namespace quarn
