// Time of day and date as text, milliseconds since midnight, and timed waits.
#include "runtime/console/clock.h"

#include <algorithm>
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
constexpr std::uint32_t kInfoWaitTicksForInput = 0x2502;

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

std::int32_t wait_ticks_for_input(std::int32_t ticks) {
    if (ticks < 1 || ticks > 65535) {
        raise_error(ErrorNumber::BadArgument, kInfoWaitTicksForInput);
        return 0;
    }
    Runtime& r = rt();
    if (!r.keys.empty() || r.frame.quit) {
        wait_ticks(1);
        return 1;
    }
    RuntimeArithmetic own;
    Sleeping sleeping;
    Waiting waiting;
    constexpr std::uint64_t kTick_us = 10'000;
    const std::uint64_t start_us = r.platform.monotonic_us();
    const std::uint64_t end_us = start_us + static_cast<std::uint64_t>(ticks) * kTick_us;
    std::uint64_t ticks_looked = 0;  // ticks whose ends have been looked at
    for (;;) {
        std::uint64_t now_us = r.platform.monotonic_us();
        if (now_us >= end_us || !r.platform.wait_input(static_cast<std::int64_t>(end_us - now_us))) {
            take_waiting_events();
            return ticks;
        }
        // Something came: the tick it came in runs to its end, then the events are taken, as
        // the look after a one-tick wait would take them. What comes after a look belongs to
        // the next tick.
        now_us = r.platform.monotonic_us();
        const std::uint64_t ticks_in = std::min<std::uint64_t>(
            std::max(ticks_looked + 1, (now_us - start_us + kTick_us - 1) / kTick_us), static_cast<std::uint64_t>(ticks));
        const std::uint64_t tick_end_us = start_us + ticks_in * kTick_us;
        if (tick_end_us > now_us) r.platform.sleep_us(tick_end_us - now_us);
        ticks_looked = ticks_in;
        if (take_waiting_events() > 0 || r.frame.quit || ticks_looked == static_cast<std::uint64_t>(ticks))
            return static_cast<std::int32_t>(ticks_looked);
    }
}

}  // namespace quarn
