// Runtime errors: the error state, raising an error, the trap and the runtime's own report.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/core/frame.h"

namespace quarn {

// The runtime's error numbers: what the trap reads with error_number, the report shows and
// the error record keeps. The numbers are the program's outward contract; only the names
// are ours.
enum class ErrorNumber : std::uint16_t {
    None = 0,                   // no error (raising it does nothing)
    ReturnWithoutCall = 3,      // return_sub with no subroutine call to return from
    BadArgument = 5,            // an argument out of its range; an invalid floating-point operation
    Overflow = 6,               // a number too large for its integer or single-precision form
    OutOfMemory = 7,            // the system refused memory
    SubscriptOutOfRange = 9,    // an array subscript out of range, or an array too large
    DimensionedTwice = 10,      // an array dimensioned a second time
    DivisionByZero = 11,
    FixedLengthString = 13,     // a string assignment a fixed-length string kind does not take
    StringTooLong = 15,
    ValueStackFull = 16,
    SystemFailure = 27,         // a failed system call whose code has no error of its own
    NotSupported = 28,
    SubroutineStackFull = 32,
    BadFileNumber = 50,
    BadFileMode = 51,
    FileAlreadyOpen = 52,
    WrongDevice = 53,
    InputPastEnd = 54,          // reading past the end of a file (also a read fault)
    BadFileName = 55,
    FileNotOpen = 57,
    EmptyNumberItem = 58,       // an empty item where a file holds a number
    DriveLocked = 59,
    DeviceUnavailable = 60,     // a bad unit, no paper, the wrong disk
    BufferOverflow = 61,
    FileNotFound = 63,          // also a path not found
    FileExists = 64,
    TooManyFiles = 66,          // no free file channel, or too many files open
    DiskFull = 67,              // also a write fault
    UnreadableDisk = 71,        // a bad format or sector
    DriveNotReady = 72,         // also an invalid drive
    WriteProtected = 73,
    AccessDenied = 75,          // also a sharing or lock violation
    DimensionedInHandler = 76,  // an array dimensioned while the trap or an event handler runs
    StringSpaceFull = 82,
    LineInputCancelled = 98,    // Ctrl+X in a line input while the break event is enabled
    NoSuchObject = 1000,        // no window or object of that handle
    ObjectExists = 1001,
    WrongObjectKind = 1002,
    NoHandleVariable = 1003,
    ObjectCreationFailed = 1004,
};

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
// or the number is None; callers must then leave without doing their work.
void raise_error(ErrorNumber number, std::uint32_t info);

// An error that run_with_stand_in_trap caught: its number (None when the block ran
// through), the line it was raised in and its info code.
struct CaughtError {
    ErrorNumber number = ErrorNumber::None;
    unsigned line = 0;
    std::uint32_t info = 0;
};

// Runs `block` with a stand-in trap in place of the program's: a runtime error it raises
// abandons the block and is given back, instead of going on to the program's trap. Afterwards
// the program's trap and the error record are as they were before the block, so a caught
// error leaves no trace. An error raised while the program's trap handler runs is still
// reported by the runtime.
CaughtError run_with_stand_in_trap(const std::function<void()>& block);

void on_error_goto(Label label);
int error_number();
unsigned error_line();

// The runtime's report of an untrapped error, in the window, then a key.
void report_error(const ModuleRecord* module, int number, unsigned line, std::uint32_t info);

}  // namespace quarn
