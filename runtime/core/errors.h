// Runtime errors: the error state, raising an error, the trap and the runtime's own report.
#pragma once

#include <cstdint>

#include "runtime/core/frame.h"

namespace quarn {

struct ErrorState {
    std::uint16_t number = 0;
    std::uint16_t line = 0;
    const ModuleRecord* module = nullptr;
    std::uint32_t info = 0;  // bits 8-31 the operation, bits 0-7 the check within it
    bool busy = false;
    bool trap_running = false;
    std::uint32_t trap_level = 0;
};

// Thrown by raise_error to abandon the failing step and continue at the trap.
struct TrapJump {};

// Raises runtime error `number`. Returns only when an error is already being processed
// or the number is 0; callers must then leave without doing their work.
void raise_error(int number, std::uint32_t info);

void on_error_goto(Label label);
int error_number();
unsigned error_line();

// The runtime's report of an untrapped error, in the window, then a key.
void report_error(const ModuleRecord* module, int number, unsigned line, std::uint32_t info);

}  // namespace quarn
