// Giving the terminal back however the program ends: at its normal end, at exit, on a
// fatal signal; and stderr kept aside while the grid is shown.
#pragma once

#include <termios.h>

#include <string_view>

namespace quarn::platform::terminal {

// Records how to put the terminal back: its settings from before, and the sequence that
// turns attributes off, shows the cursor and leaves the alternate screen. Kept ready so
// that a signal handler only needs write, tcsetattr and dup2.
void arm_restore(const termios& saved, std::string_view sequence);
// Takes the record back for the ordinary way out: true (with the settings) when nothing
// has put the terminal back yet.
bool disarm_restore(termios& saved);

// Puts the terminal back at exit and on every signal that would end the process (all but
// SIGINT, SIGTERM and SIGHUP, which the signal watch turns into a close). A signal the
// program was started with ignored stays ignored. unguard_exits gives the signals back.
void guard_exits();
void unguard_exits();

// Text on stderr would be drawn over the grid: while the grid is shown it goes to a
// temporary file, and release_stderr writes it out once the terminal is back.
void capture_stderr();
void release_stderr();

}  // namespace quarn::platform::terminal
