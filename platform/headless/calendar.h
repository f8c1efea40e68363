// Calendar arithmetic of the virtual clock: which dates exist, and a time moved ahead.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace quarn::platform::headless {

// True when every field is in range and the date exists (leap years included).
bool is_valid(const LocalTime& t);

// `start` moved `us` microseconds ahead; days roll over into months and years. The time
// is local and stays so: no time zone or daylight saving takes part.
LocalTime advance(const LocalTime& start, std::uint64_t us);

}  // namespace quarn::platform::headless
