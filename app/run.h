// Running a program under the quarn command line (window, or --headless with a script).
#pragma once

#include "runtime/core/frame.h"

namespace quarn {

// What the program reads besides the screen and keys.
enum class ProgramData {
    Game,  // the game's data\ folder: from the current folder, or the installed copy's
    None,
};

// Parses the command line, sets up the chosen backend and runs `program` on it; returns
// the process exit code (2 for a bad command line or script).
int run_command(int argc, char** argv, Label program, ProgramData data);

}  // namespace quarn
