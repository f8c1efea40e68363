// Time of day and date as text, milliseconds since midnight, and timed waits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quarn {

// "hh:mm:ss" of the local time, 24-hour clock.
std::string time_str();

// The local date. An empty format gives "yy/mm/dd"; otherwise the format with "yyyy",
// "yy", "mm" and "dd" replaced by the year, its last two digits, the month and the day
// (two digits each, the year four), scanned from the left; the bytes of double-byte
// characters and every other byte stay as they are. Bytes in and out are CP932.
std::string date_str(std::string_view format);
// The same for a given time (what date_str does with the clock's reading).
std::string format_date(std::string_view format, const platform::LocalTime& t);

// Milliseconds since local midnight, from one reading of the clock.
std::int32_t time_ms();

// Shows the frame and then sleeps `ticks` x 10 ms in one piece, handling no events.
// `ticks` must lie in 0-65535 (else error 5); 0 returns at once.
void wait_ticks(std::int32_t ticks);

// Waits whole ticks, at most `ticks` (1-65535), and ends with the first tick in which an
// event came (a key, a close): what a loop of one-tick waits, each followed by a look at the
// keys, would see, on the same ticks, but without waking a hundred times a second while
// nobody presses anything. A key already waiting ends it after one tick. Returns the ticks
// waited.
std::int32_t wait_ticks_for_input(std::int32_t ticks);

}  // namespace quarn
