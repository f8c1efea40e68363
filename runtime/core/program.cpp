// Process start, the run of the game program and the program end.
#include "runtime/core/program.h"

#include <cfenv>
#include <exception>

#include "base/cp932.h"
#include "runtime/console/files.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"
#include "runtime/core/program_data.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Exit code when the process could not start or died of a fault. Reporting such a
// failure as success would hide it from whoever started the program.
constexpr int kFailureExitCode = 1;

// Runs the program, and the trap after each error it takes; returns when the program ends.
void run_program(Label program) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Label next = program;
    try {
        for (;;) {
            try {
                next();
                check_float();  // the last statement's arithmetic, before the program ends
                break;
            } catch (const TrapJump&) {
                next = rt().frame.trap;
            }
        }
        program_end();
    } catch (const ProgramEnd&) {
    }
}

void startup_failure(Runtime& r, int failure_code) {
    r.platform.message_box(r.program_name + ".EXE", startup_failure_text(failure_code), platform::MessageIcon::Error);
}

}  // namespace

std::string program_name_from_path(const std::string& path) {
    std::string name = path;
    auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

std::string startup_failure_text(int failure_code) {
    int index = 1;
    switch (failure_code) {
        case 7: index = 2; break;
        case 1010: index = 6; break;
        case 1011: index = 8; break;
        case 1012: index = 7; break;
        case 1014: index = 3; break;
        default: break;
    }
    static const char* const texts[] = {
        "",
        "メモリが足りません",
        "システムに異常があります",
        "ウィンドウをオープンできません",
        "デバイスコンテキストを作成できません",
        "グラフィックビットマップを作成できません",
        "リソースが見つかりません",
        "フォームデータがありません",
        "メタファイルが作成できません",
    };
    return cp932::from_utf8(texts[index]);
}

std::string fault_text() {
    std::string module;
    unsigned line = 0;
    if (has_runtime()) {
        const FrameState& f = rt().frame;
        if (f.module) module = f.module->name;
        line = f.line;
    }
    return SJ("続行不可能なエラーが発生しました ") + module + " [" + std::to_string(line) + SJ("行]\r\n");
}

int start_process(platform::Platform& platform, const std::string& executable_path, Label program) {
    Runtime runtime(platform);
    RuntimeScope scope(runtime);
    runtime.program_name = program_name_from_path(executable_path);
    runtime.frame.events[kBreakEvent].flags |= kEventEnabled;

    std::string failure = platform.open_window(runtime.program_name);
    if (!failure.empty()) {
        startup_failure(runtime, 1014);
        return kFailureExitCode;
    }
    create_window(runtime.window, platform.cell_font());
    platform.present(runtime.window.image, true);

    try {
        run_program(program);
    } catch (const std::exception&) {
        // A fault in the program itself: tell the player where, and end.
        platform.message_box(runtime.program_name, fault_text(), platform::MessageIcon::Error);
        return kFailureExitCode;
    }
    close_all_files_quietly();
    release_program_data();
    runtime.window.exists = false;

    auto& callbacks = runtime.frame.exit_callbacks;
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) it->first(it->second);
    return runtime.frame.exit_code;
}

}  // namespace quarn
