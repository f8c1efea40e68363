// Running a program under the quarn command line (window, or --headless with a script).
#pragma once

#include "runtime/core/frame.h"

namespace quarn {

// Parses the command line, sets up the chosen backend and runs `program` on it; returns
// the process exit code (2 for a bad command line or script).
int run_command(int argc, char** argv, Label program);

}  // namespace quarn
