// When the screen is shown: whole steps only, at the program's waits, and during long work
// without a wait at most once a frame interval.
#pragma once

#include <cstdint>

namespace quarn {

// A frame interval: long work without a wait shows its progress this often.
inline constexpr std::uint64_t kFrameInterval_us = 16'667;

// What the pacing of the screen and of the game's timers needs to know about waits.
struct WaitRecord {
    std::uint64_t work_since_us = 0;  // when the program last stopped waiting (or last showed long work)
    std::uint64_t slept_us = 0;       // the time spent in timed waits so far
};

// The program is about to sleep or block: the screen shows the step it drew, whole. The
// destructor notes that work starts again.
class Waiting {
public:
    Waiting();
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

// From the message pump: shows the screen only when the program has worked a frame
// interval since it last waited or showed, so no half-done step is ever shown.
void show_long_work();

// Microseconds of the monotonic clock that the program did not spend in timed waits: the
// clock of a countdown that stands still while the program pauses for an animation.
std::uint64_t clock_outside_sleeps_us();

// A timed wait is running (the time it takes, presenting included, is counted as slept).
class Sleeping {
public:
    Sleeping();
    ~Sleeping();
    Sleeping(const Sleeping&) = delete;
    Sleeping& operator=(const Sleeping&) = delete;

private:
    std::uint64_t start_us_;
};

}  // namespace quarn
