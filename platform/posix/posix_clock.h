// The real clock: local date and time, a monotonic microsecond count, and a plain sleep.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace quarn::platform::posix {

LocalTime local_time_now();
std::uint64_t monotonic_now_us();
// Sleeps the whole time, resuming after signals; handles no events.
void sleep_whole_ms(std::uint32_t ms);
// The same for a time shorter than the millisecond steps of the event waits.
void sleep_whole_us(std::uint64_t us);

}  // namespace quarn::platform::posix
