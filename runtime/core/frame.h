// The statement frame: the pump every eleventh step, events, subroutines, program end.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "runtime/core/source_line.h"

namespace quarn {

// A compiled-in record naming the program's source in error and break texts.
struct ModuleRecord {
    const char* name;
};

// A place the program can be sent to: a subroutine, an event handler, the error trap.
using Label = void (*)();

inline constexpr int kBreakEvent = 1;             // Ctrl+C
inline constexpr int kFirstFunctionKeyEvent = 2;  // F1 is event 2, F12 event 13
inline constexpr int kEventCount = 32;
inline constexpr int kEventQueueSize = 49;
inline constexpr int kSubroutineDepth = 128;

inline constexpr std::uint16_t kEventEnabled = 1;
inline constexpr std::uint16_t kEventRunning = 2;
inline constexpr std::uint16_t kEventPending = 4;

struct EventEntry {
    Label handler = nullptr;
    std::uint16_t flags = 0;
};

struct SubroutineRecord {
    std::int16_t event = -1;  // -1 for an ordinary call, else the event whose handler runs
    std::uint32_t frame = 0;
};

struct FrameState {
    const ModuleRecord* main_module = nullptr;
    const ModuleRecord* module = nullptr;
    std::uint32_t frame_identity = 0;
    Label trap = nullptr;  // the error trap (on_error_goto)
    std::uint16_t line = 0;

    std::uint32_t statement_counter = 0;  // steps left until the next pump
    std::uint8_t pump_interval = 10;

    std::array<EventEntry, kEventCount> events{};
    std::array<std::uint8_t, kEventQueueSize> queue{};
    int queue_length = 0;
    std::uint32_t dispatched = 0;
    bool dispatched_mark = false;
    int running_events = 0;

    std::array<SubroutineRecord, kSubroutineDepth> subroutines{};
    std::uint16_t subroutine_count = 0;

    bool program_ending = false;
    int key_wait_depth = 0;
    int event_procedure_depth = 0;
    std::uint16_t exit_code = 0;
    bool quit = false;           // the window was closed: the program ends at the next pump
    bool double_clicked = false;
    std::vector<std::pair<void (*)(void*), void*>> exit_callbacks;
};

// Thrown by program_end and caught where the program was started.
struct ProgramEnd {};

// Runs the statement frame, then takes the caller's source line as the current line.
// Every step of the game program begins with it.
void step(SourceLine line = __builtin_LINE());

void set_main_module(const ModuleRecord* module);
void set_module(const ModuleRecord* module);
void statement_begin();
void set_line(std::uint16_t line);

// Handles every waiting window event; returns true when the window was closed.
bool pump_messages();
// Handles every waiting window event without ending the program: a close is left for the
// next pump to act on. Returns how many it handled.
int take_waiting_events();
// What the window does with one event from the platform.
void dispatch_window_event(const platform::Event& event);

void raise_event(int number);
// Gives an event a handler (nullptr: none) and enables it.
void set_event_handler(int number, Label handler);

void call_sub(Label label);
void return_sub();

[[noreturn]] void end_program(int exit_code);
[[noreturn]] void program_end();
[[noreturn]] void break_stop();

// Shows `text` in the window and waits for any key (or a double-click); the key is dropped.
void wait_any_key(std::string_view text);

// Registers a routine that runs after the program has ended, last registered first.
void at_program_exit(void (*routine)(void*), void* argument);

}  // namespace quarn
