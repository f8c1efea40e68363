// Raising runtime errors: the trap dispatch and the runtime's own report.
#include "runtime/core/errors.h"

#include <cfenv>
#include <string>

#include "base/cp932.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/error_record.h"
#include "runtime/core/runtime.h"
#include "runtime/core/string_ops.h"

namespace quarn {

void raise_error(ErrorNumber number, std::uint32_t info) {
    Runtime& r = rt();
    ErrorState& e = r.errors;
    FrameState& f = r.frame;
    // info is stored even when the error itself is ignored below.
    e.info = info;
    // Pending floating-point exception flags are cleared on every call, ignored errors included.
    std::feclearexcept(FE_ALL_EXCEPT);
    // While busy is set, any further error is dropped, including one raised during the report.
    if (e.busy || number == ErrorNumber::None) return;
    e.number = static_cast<std::uint16_t>(number);
    e.line = f.line;
    e.module = f.module;
    e.busy = true;
    release_value_stack();

    // The trap takes the error only if one is set and the trap is not already running. An error
    // raised inside the handler falls through to the report.
    bool trapped = f.trap != nullptr && !e.trap_running;
    e.trap_running = false;
    if (trapped) {
        release_args_of_other_frames(f.frame_identity);
        e.trap_level = f.frame_identity;
        e.trap_running = true;
        // busy is cleared before the throw so the handler can raise errors again; trap_running
        // stays set so those errors are reported.
        e.busy = false;
        throw TrapJump{};
    }
    // The cancel test expects the break message and no error line, so this path does not reach the
    // report in that test.
    if (number == ErrorNumber::LineInputCancelled) break_stop();
    report_error(e.module, e.number, e.line, info);
    f.program_ending = true;
    program_end();
}

CaughtError run_with_stand_in_trap(const std::function<void()>& block) {
    Runtime& r = rt();
    // Put back whichever way the block is left, an end of the program included.
    struct Restore {
        Runtime& r;
        const Label trap = r.frame.trap;
        const ErrorState errors = r.errors;
        // The destructor also runs when ProgramEnd propagates, so the earlier trap and error state
        // come back on every exit.
        ~Restore() {
            r.frame.trap = trap;
            r.errors = errors;
        }
    } restore{r};
    // Any non-null label makes raise_error take the trapped path and throw TrapJump, which is
    // caught below; this lambda is never called.
    r.frame.trap = [] {};
    try {
        block();
    } catch (const TrapJump&) {
        // The result is built before Restore's destructor puts back the earlier error state.
        return {static_cast<ErrorNumber>(r.errors.number), r.errors.line, r.errors.info};
    }
    return {};
}

void on_error_goto(Label label) { rt().frame.trap = label; }
int error_number() { return rt().errors.number; }
unsigned error_line() { return rt().errors.line; }

void report_error(const ModuleRecord* module, int number, unsigned line, std::uint32_t info) {
    Runtime& r = rt();
    std::string first = SJ("\r\n");
    first += module ? module->name : "";
    first += " [" + std::to_string(line) + SJ("行]:エラー[") + std::to_string(number) + "]";
    write_error_record(module, number, line, info);
    auto library_text = error_library_text(number);
    // Without a window, the text goes to a message box titled with the program name plus ".EXE".
    if (r.window.exists) {
        write_text(first);
        if (library_text) write_text("\r\n" + *library_text);
        wait_any_key(SJ("\r\n任意のキーを押してください"));
    } else {
        std::string text = library_text ? first + "\n" + *library_text : first;
        r.platform.message_box(r.program_name + ".EXE", text, platform::MessageIcon::Warning);
    }
}

}  // namespace quarn
