// Time of day and date as text, milliseconds since midnight, and timed waits.
#include "runtime/console/clock.h"

#include <cstdio>

#include "base/cp932.h"
#include "runtime/console/showing.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Info code of the check in this file (operation << 8 | check).
constexpr std::uint32_t kInfoWaitTicks = 0x2501;

std::string two_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

std::string time_str() {
    platform::LocalTime t = rt().platform.local_time();
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(t.hour),
                  static_cast<unsigned>(t.minute), static_cast<unsigned>(t.second));
    return text;
}

std::string format_date(std::string_view format, const platform::LocalTime& t) {
    if (format.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "%02u/%02u/%02u", static_cast<unsigned>(t.year % 100),
                      static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
        return text;
    }
    std::string out;
    out.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        std::string_view rest = format.substr(i);
        if (cp932::is_lead(static_cast<std::uint8_t>(format[i])) && i + 1 < format.size()) {
            out += rest.substr(0, 2);
            i += 2;
        } else if (rest.starts_with("yyyy")) {
            char text[16];
            std::snprintf(text, sizeof text, "%04d", t.year % 10000);
            out += text;
            i += 4;
        } else if (rest.starts_with("yy")) {
            out += two_digits(t.year % 100);
            i += 2;
        } else if (rest.starts_with("mm")) {
            out += two_digits(t.month);
            i += 2;
        } else if (rest.starts_with("dd")) {
            out += two_digits(t.day);
            i += 2;
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

std::string date_str(std::string_view format) { return format_date(format, rt().platform.local_time()); }

std::int32_t time_ms() {
    platform::LocalTime t = rt().platform.local_time();
    return t.hour * 3'600'000 + t.minute * 60'000 + t.second * 1'000 + t.millisecond;
}

void wait_ticks(std::int32_t ticks) {
    if (ticks < 0 || ticks > 65535) {
        raise_error(ErrorNumber::BadArgument, kInfoWaitTicks);
        return;
    }
    if (ticks == 0) return;
    Runtime& r = rt();
    RuntimeArithmetic own;
    Sleeping sleeping;
    Waiting waiting;
    r.platform.sleep_ms(static_cast<std::uint32_t>(ticks) * 10u);
    // A key that came while asleep is queued at once, so the statement after the wait sees
    // it. The menus poll with one-tick waits between pumps that are eleven statements
    // apart; waiting for the pump put up to three ticks between a key and its answer.
    take_waiting_events();
}

}  // namespace quarn
