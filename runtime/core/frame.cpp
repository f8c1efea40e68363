// The statement frame, events, subroutine calls and the end of the program.
#include "runtime/core/frame.h"

#include <string>

#include "runtime/console/keyboard.h"
#include "base/cp932.h"
#include "runtime/console/showing.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Second argument given to raise_error by call_sub, return_sub and next_event's dispatch
// respectively, one value for each of those places.
constexpr std::uint32_t kInfoCallSub = 0x1101;
constexpr std::uint32_t kInfoReturnSub = 0x1102;
constexpr std::uint32_t kInfoEvent = 0x1103;

// The event whose handler is due, or 0.
int next_event() {
    FrameState& f = rt().frame;
    // The break event is checked before the depth and mark tests below, so Ctrl+C stops the
    // program even while a handler runs. The queue is emptied, then break_stop, which never
    // returns, ends the program, so no waiting handler runs.
    EventEntry& brk = f.events[kBreakEvent];
    if ((brk.flags & kEventEnabled) && (brk.flags & kEventPending)) {
        brk.flags &= static_cast<std::uint16_t>(~kEventPending);
        f.queue_length = 0;
        break_stop();
    }
    if (f.event_procedure_depth > 0) return 0;
    // After a dispatch, the next call only clears the mark. At least one step, possibly the
    // handler's own first step, therefore runs between two dispatches.
    if (f.dispatched_mark) {
        f.dispatched_mark = false;
        return 0;
    }
    // The queue is scanned in the order the events were raised. An entry whose event is disabled
    // or whose handler is still running is skipped and stays in place for a later step.
    for (int i = 0; i < f.queue_length; ++i) {
        int n = f.queue[static_cast<size_t>(i)];
        EventEntry& e = f.events[static_cast<size_t>(n)];
        if ((e.flags & kEventEnabled) && !(e.flags & kEventRunning) && (e.flags & kEventPending)) {
            if (f.subroutine_count >= kSubroutineDepth) raise_error(ErrorNumber::SubroutineStackFull, kInfoEvent);
            e.flags = static_cast<std::uint16_t>((e.flags & ~kEventPending) | kEventRunning);
            ++f.running_events;
            ++f.dispatched;
            // Removes entry i by shifting the later ones down a place, keeping their order: queue
            // {5,3,7} with i = 1 becomes {5,7}.
            for (int j = i + 1; j < f.queue_length; ++j) f.queue[static_cast<size_t>(j - 1)] = f.queue[static_cast<size_t>(j)];
            --f.queue_length;
            f.dispatched_mark = true;
            // The record carries the event number, so return_sub can clear kEventRunning and
            // decrement running_events when the handler returns.
            f.subroutines[f.subroutine_count++] = SubroutineRecord{static_cast<std::int16_t>(n), f.frame_identity};
            return n;
        }
    }
    return 0;
}

// Shows the window image again at once. With no window there is nothing to redraw.
void present_now() {
    Runtime& r = rt();
    if (r.window.exists) r.platform.present(r.window.image, true);
}

}  // namespace

void set_main_module(const ModuleRecord* module) { rt().frame.main_module = module; }
void set_module(const ModuleRecord* module) { rt().frame.module = module; }
void set_line(std::uint16_t line) { rt().frame.line = line; }

// The frame runs before the new line is set, so an arithmetic error left by the previous statement
// is still reported with that statement's line.
void step(SourceLine line) {
    statement_begin();
    set_line(static_cast<std::uint16_t>(line));
}

void statement_begin() {
    // The arithmetic of the statement before ends here: an exception it raised is an error
    // with that statement's line, which is still the current one.
    check_float();
    FrameState& f = rt().frame;
    // The counter starts at 0 and is reset to pump_interval (10) at each pump. Pumps therefore
    // fall on steps 1, 12, 23, 34 and so on.
    if (f.statement_counter == 0) {
        f.statement_counter = f.pump_interval;
        // A closed window ends the program here, through the ProgramEnd exception.
        if (pump_messages()) program_end();
    } else {
        --f.statement_counter;
    }
    // The handler runs nested inside this step, with its record already pushed by next_event.
    // return_sub pops that record, and the saved line is put back so the interrupted statement
    // keeps its own line.
    if (int n = next_event()) {
        std::uint16_t line = f.line;
        f.events[static_cast<size_t>(n)].handler();
        check_float();  // the handler's last statement, with its line
        return_sub();
        f.line = line;
    }
}

bool pump_messages() {
    Runtime& r = rt();
    RuntimeArithmetic own;
    take_waiting_events();
    if (!r.frame.quit) show_long_work();
    return r.frame.quit;
}

int take_waiting_events() {
    Runtime& r = rt();
    int taken = 0;
    // Stops at the first close, leaving any later events with the platform. An empty poll result
    // also ends the loop.
    while (!r.frame.quit) {
        auto event = r.platform.poll_event();
        if (!event) break;
        dispatch_window_event(*event);
        ++taken;
    }
    return taken;
}

void dispatch_window_event(const platform::Event& event) {
    Runtime& r = rt();
    switch (event.type) {
        case platform::EventType::KeyDown:
        case platform::EventType::Char:
            queue_key_event(event);
            break;
        case platform::EventType::Close:
            // Nothing in this program vetoes a close: the window goes and the quit follows.
            r.frame.quit = true;
            break;
        case platform::EventType::Expose:
            present_now();
            break;
        case platform::EventType::DoubleClick:
            r.frame.double_clicked = true;
            break;
    }
}

// Numbers outside 1 to kEventCount-1 are ignored. The break event never enters the queue, because
// next_event reads its pending flag directly. Any other event is dropped when it has no handler,
// is disabled, is already pending, or the queue holds 49 entries.
void raise_event(int number) {
    FrameState& f = rt().frame;
    if (number <= 0 || number >= kEventCount) return;
    EventEntry& e = f.events[static_cast<size_t>(number)];
    if (number == kBreakEvent) {
        if ((e.flags & kEventEnabled) && !(e.flags & kEventPending)) e.flags |= kEventPending;
        return;
    }
    if (!e.handler || !(e.flags & kEventEnabled) || (e.flags & kEventPending) || f.queue_length >= kEventQueueSize)
        return;
    e.flags |= kEventPending;
    f.queue[static_cast<size_t>(f.queue_length++)] = static_cast<std::uint8_t>(number);
}

// Only the enabled bit is added, so an event that is pending or running stays so.
void set_event_handler(int number, Label handler) {
    if (number <= 0 || number >= kEventCount) return;
    EventEntry& e = rt().frame.events[static_cast<size_t>(number)];
    e.handler = handler;
    e.flags |= kEventEnabled;
}

// The label runs to completion as a nested call. If it leaves by an exception, such as an error or
// ProgramEnd, the pop and the line restore are skipped and the record stays on the stack.
void call_sub(Label label) {
    FrameState& f = rt().frame;
    if (f.subroutine_count >= kSubroutineDepth) {
        raise_error(ErrorNumber::SubroutineStackFull, kInfoCallSub);
        return;
    }
    f.subroutines[f.subroutine_count++] = SubroutineRecord{-1, f.frame_identity};
    std::uint16_t line = f.line;
    label();
    check_float();  // the subroutine's last statement, with its line
    return_sub();
    f.line = line;
}

void return_sub() {
    FrameState& f = rt().frame;
    // The top record must carry the current frame_identity. An empty stack, or a top record from
    // another frame, counts as a return without a call.
    if (f.subroutine_count == 0 || f.subroutines[f.subroutine_count - 1u].frame != f.frame_identity) {
        raise_error(ErrorNumber::ReturnWithoutCall, kInfoReturnSub);
        return;
    }
    SubroutineRecord record = f.subroutines[--f.subroutine_count];
    if (record.event != -1) {
        EventEntry& e = f.events[static_cast<size_t>(record.event)];
        e.flags &= static_cast<std::uint16_t>(~kEventRunning);
        --f.running_events;
    }
}

void end_program(int exit_code) {
    FrameState& f = rt().frame;
    f.program_ending = true;
    // The code is kept in 16 bits: 70000 is stored as 4464.
    f.exit_code = static_cast<std::uint16_t>(exit_code);
    program_end();
}

void program_end() {
    Runtime& r = rt();
    r.frame.program_ending = true;
    throw ProgramEnd{};
}

void break_stop() {
    FrameState& f = rt().frame;
    // The text names the current module, left empty when none is set, and the current line. The
    // program ends after the key whatever that key is.
    std::string text = SJ("\r\n中断しました");
    text += ' ';
    text += f.module ? f.module->name : "";
    text += '[' + std::to_string(f.line) + SJ("行] ") + SJ("\r\n任意のキーを押してください");
    wait_any_key(text);
    f.program_ending = true;
    program_end();
}

void wait_any_key(std::string_view text) {
    Runtime& r = rt();
    FrameState& f = r.frame;
    // key_wait_depth counts nested waits. The guard decrements it on every exit, including a
    // ProgramEnd thrown when the window closes during the wait.
    ++f.key_wait_depth;
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{f.key_wait_depth};
    RuntimeArithmetic own;

    // Without a window, a warning message box titled with the program name plus .EXE replaces the
    // wait for a key.
    if (!r.window.exists) {
        r.platform.message_box(r.program_name + ".EXE", std::string(text), platform::MessageIcon::Warning);
        return;
    }
    WindowState& w = r.window;
    bool cursor_was_visible = w.text.cursor_visible;
    write_text(text);
    // Keys and a double-click that arrived earlier are dropped, so only a new one ends the wait.
    // The cursor is shown during the wait, and its earlier visibility is restored afterwards.
    r.keys.clear();
    f.double_clicked = false;
    w.text.cursor_visible = true;
    w.image.caret_shown = true;
    w.image.touch();
    Waiting waiting;
    // Each event goes through the ordinary dispatcher. A key lands in r.keys and ends the loop; a
    // close sets quit and throws ProgramEnd at once.
    while (r.keys.empty() && !f.double_clicked) {
        auto event = r.platform.wait_event(-1);
        if (!event) continue;
        dispatch_window_event(*event);
        if (f.quit) program_end();
    }
    w.text.cursor_visible = cursor_was_visible;
    // The key that ended the wait is dropped, so the program never reads it.
    r.keys.clear();
    f.double_clicked = false;
    write_text("\r\n");
}

void at_program_exit(void (*routine)(void*), void* argument) {
    // Callbacks are only appended here; the process test shows them running last registered first.
    rt().frame.exit_callbacks.emplace_back(routine, argument);
}

}  // namespace quarn
