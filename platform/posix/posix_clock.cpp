// The real clock: local date and time, a monotonic microsecond count, and a plain sleep.
#include "platform/posix/posix_clock.h"

#include <cerrno>
#include <ctime>

namespace quarn::platform::posix {

// Seconds of the wall clock become local date and time through localtime_r, with tm's years since
// 1900 and months from zero shifted to 1-12; the milliseconds come from the nanoseconds, as
// 123,456,789 ns gives 123.
LocalTime local_time_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm parts{};
    localtime_r(&now.tv_sec, &parts);
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec,
                     static_cast<int>(now.tv_nsec / 1'000'000)};
}

std::uint64_t monotonic_now_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // CLOCK_MONOTONIC never steps back when the date is changed; 5 s and 250,000 ns give 5,000,250
    // µs.
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Widened to 64 bits before the multiplication, so even 4,294,967,295 ms cannot wrap.
void sleep_whole_ms(std::uint32_t ms) { sleep_whole_us(static_cast<std::uint64_t>(ms) * 1000u); }

void sleep_whole_us(std::uint64_t us) {
    // For example, 1,500,000 µs gives 1 s and 500,000,000 ns; the modulo keeps the nanoseconds
    // below one billion, as nanosleep requires.
    timespec left{static_cast<time_t>(us / 1'000'000u), static_cast<long>(us % 1'000'000u) * 1000L};
    // On EINTR nanosleep has written the time still left into `left`, so the loop sleeps only the
    // rest; any other error ends the sleep.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace quarn::platform::posix
