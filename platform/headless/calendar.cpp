// Calendar arithmetic of the virtual clock, on the proleptic Gregorian calendar of <chrono>.
#include "platform/headless/calendar.h"

#include <chrono>

namespace quarn::platform::headless {
namespace {

using namespace std::chrono;

year_month_day date_of(const LocalTime& t) {
    return year{t.year} / month{static_cast<unsigned>(t.month)} / day{static_cast<unsigned>(t.day)};
}

}  // namespace

// The range checks run first and && stops at the first failure, so date_of never sees a negative
// month or day cast to unsigned; ok() then refuses dates such as April 31 or 2100-02-29, since
// 2100 is not a leap year.
bool is_valid(const LocalTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           date_of(t).ok() && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59 && t.millisecond >= 0 && t.millisecond <= 999;
}

LocalTime advance(const LocalTime& start, std::uint64_t us) {
    const local_time<milliseconds> begin = local_days{date_of(start)} + hours{start.hour} +
                                           minutes{start.minute} + seconds{start.second} +
                                           milliseconds{start.millisecond};
    // duration_cast truncates the microseconds to whole milliseconds, so a move of 999 us changes
    // nothing.
    const auto moved = begin + duration_cast<milliseconds>(microseconds{static_cast<std::int64_t>(us)});
    // Flooring to days splits the moment into a date and a time of day in [0, 24 h), which
    // hh_mm_ss breaks into its fields.
    const local_days date = floor<days>(moved);
    const year_month_day ymd{date};
    const hh_mm_ss<milliseconds> clock{moved - date};
    return LocalTime{static_cast<int>(ymd.year()),
                     static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day())),
                     static_cast<int>(clock.hours().count()),
                     static_cast<int>(clock.minutes().count()),
                     static_cast<int>(clock.seconds().count()),
                     static_cast<int>(clock.subseconds().count())};
}

}  // namespace quarn::platform::headless
