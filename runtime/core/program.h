// Process start and run: the window, the game program, the trap, the exit code.
#pragma once

#include <string>

#include "platform/platform.h"
#include "runtime/core/frame.h"

namespace quarn {

// The executable's file name without its folder and without the part from the last ".".
std::string program_name_from_path(const std::string& path);

// The start-up failure texts, by the failure code that selects them.
std::string startup_failure_text(int failure_code);

// Starts the runtime on `platform`, opens the window and runs `program` from its first
// step to its end. Returns the process exit code.
int start_process(platform::Platform& platform, const std::string& executable_path, Label program);

// The text shown when the program dies of a fault: module name and current line.
std::string fault_text();

}  // namespace quarn
