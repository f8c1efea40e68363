// Time and date as text, milliseconds since midnight, and timed waits, on a clock the test sets.
#include "runtime/console/clock.h"

#include <optional>
#include <string>
#include <vector>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

// Answers the local time the test sets and keeps the presents and sleeps in their order.
class ClockPlatform : public testing::FakePlatform {
public:
    platform::LocalTime now{2011, 1, 5, 12, 0, 0, 0};
    std::vector<std::string> calls;

    platform::LocalTime local_time() override { return now; }
    void present(const platform::ScreenImage& screen, bool urgent) override {
        FakePlatform::present(screen, urgent);
        calls.push_back(urgent ? "present urgent" : "present");
    }
    void sleep_ms(std::uint32_t ms) override {
        FakePlatform::sleep_ms(ms);
        calls.push_back("sleep " + std::to_string(ms));
    }
};

class Clock : public ::testing::Test {
protected:
    Clock() : runtime(platform), scope(runtime) { create_window(runtime.window); }

    ClockPlatform platform;
    Runtime runtime;
    RuntimeScope scope;
};

TEST_F(Clock, TimeOfDay) {
    struct Case {
        platform::LocalTime now;
        const char* text;
        std::int32_t ms;
    };
    const Case cases[] = {
        {{2011, 1, 5, 0, 0, 0, 0}, "00:00:00", 0},
        {{2011, 1, 5, 23, 59, 59, 999}, "23:59:59", 86'399'999},
        {{2011, 1, 5, 9, 5, 7, 3}, "09:05:07", 32'707'003},
        {{2011, 1, 5, 13, 0, 0, 0}, "13:00:00", 46'800'000},
    };
    for (const Case& c : cases) {
        platform.now = c.now;
        EXPECT_EQ(time_str(), c.text);
        EXPECT_EQ(time_ms(), c.ms) << c.text;
    }
}

TEST_F(Clock, DateWithAndWithoutFormat) {
    struct Case {
        std::string format;
        std::string date;
    };
    const Case cases[] = {
        {"", "11/01/05"},
        {"yyyy/mm/dd", "2011/01/05"},
        {"dd.mm.yy", "05.01.11"},
        {"yyy-m-d", "11y-m-d"},        // "yy" first, the rest stays
        {"YYYY", "YYYY"},              // lower case only
        {SJ("yyyy年mm月dd日"), SJ("2011年01月05日")},
        {SJ("盈mm"), SJ("盈") + "01"},  // the trail byte of 盈 is 'm': it is skipped with its lead byte
        {SJ("謁yy嬰d"), SJ("謁") + "11" + SJ("嬰") + "d"},
    };
    platform.now = {2011, 1, 5, 12, 0, 0, 0};
    for (const Case& c : cases) EXPECT_EQ(cp932::to_utf8(date_str(c.format)), cp932::to_utf8(c.date)) << c.format;
    platform.now = {2009, 12, 31, 23, 59, 59, 0};
    EXPECT_EQ(date_str(""), "09/12/31");
    EXPECT_EQ(date_str("yyyymmdd"), "20091231");
}

TEST_F(Clock, WaitShowsTheFrameThenSleepsInOnePiece) {
    struct Case {
        std::int32_t ticks;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"present urgent", "sleep 10"}},
        {150, {"present urgent", "sleep 1500"}},
        {65535, {"present urgent", "sleep 655350"}},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        std::uint64_t before = platform.now_us;
        wait_ticks(c.ticks);
        EXPECT_EQ(platform.calls, c.calls) << c.ticks;
        EXPECT_EQ(platform.now_us - before, static_cast<std::uint64_t>(c.ticks) * 10'000) << c.ticks;
        EXPECT_EQ(platform.waits, 0) << "a timed wait is never cut short by an event";
    }
}

// What came during a wait is taken as the wait ends, so a polling loop sees a key on its
// next pass; a close is only noted, and the program ends at its next pump, not in the wait.
TEST_F(Clock, EventsThatCameDuringAWaitAreTakenAtItsEnd) {
    platform.key_at(platform.now_us + 30'000, 'a');
    platform.timed.emplace_back(platform.now_us + 40'000, platform::Event::close());
    platform.key_at(platform.now_us + 60'000, 'b');
    wait_ticks(5);
    EXPECT_EQ(runtime.keys.pop(), std::optional<std::uint8_t>('a'));
    EXPECT_TRUE(runtime.keys.empty()) << "nothing after the close is taken";
    EXPECT_TRUE(runtime.frame.quit);
}

TEST_F(Clock, WaitOutsideItsRangeIsError5) {
    for (std::int32_t ticks : {65536, -1}) {
        EXPECT_EQ(static_cast<int>(run_with_stand_in_trap([&] { wait_ticks(ticks); }).number), 5) << ticks;
    }
    for (std::int32_t ticks : {65536, 0}) {
        EXPECT_EQ(static_cast<int>(run_with_stand_in_trap([&] { wait_ticks_for_input(ticks); }).number), 5) << ticks;
    }
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_EQ(platform.now_us, 0u);
}

// A platform whose wait for input returns at once, as the bot's does: the wait then looks
// after every tick, as a polling loop would.
class EagerPlatform : public ClockPlatform {
public:
    bool wait_input(std::int64_t) override {
        ++input_waits;
        return true;
    }
};

// The wait for input must end on the tick a loop of one-tick waits and key looks would
// have seen the event on, whether the platform sleeps until the event or wakes at once.
TEST_F(Clock, WaitForInputEndsOnTheTickAPollingLoopWouldSeeTheKey) {
    struct Case {
        const char* what;
        std::optional<std::uint64_t> key_at_us;  // after the start of the wait
        std::int32_t ticks;
        std::int32_t waited;                     // what a polling loop counts
    };
    const Case cases[] = {
        {"no key: the whole wait", std::nullopt, 37, 37},
        {"a key inside the fourth tick", 35'000, 50, 4},
        {"a key at the end of the third tick belongs to it", 30'000, 50, 3},
        {"a key already waiting in the machine", 0, 50, 1},
        {"a key after the wait is left for later", 600'000, 50, 50},
    };
    for (bool eager : {false, true}) {
        for (const Case& c : cases) {
            EagerPlatform eager_platform;
            ClockPlatform& p = eager ? eager_platform : platform;
            Runtime here(p);
            RuntimeScope here_scope(here);
            p.now_us = 1'000'000;
            p.timed.clear();
            if (c.key_at_us) p.key_at(p.now_us + *c.key_at_us, 'k');
            const std::uint64_t before = p.now_us;
            EXPECT_EQ(wait_ticks_for_input(c.ticks), c.waited) << c.what << (eager ? " (eager)" : "");
            EXPECT_EQ(p.now_us - before, static_cast<std::uint64_t>(c.waited) * 10'000) << c.what;
            const bool key_in_wait = c.key_at_us && *c.key_at_us <= static_cast<std::uint64_t>(c.ticks) * 10'000;
            EXPECT_EQ(!here.keys.empty(), key_in_wait) << c.what;
            if (!eager && !c.key_at_us) {
                EXPECT_EQ(p.input_waits, 1) << "one wait, not a wake a tick";
            }
        }
    }
}

TEST_F(Clock, WaitForInputEndsAtOnceOnAKeyAlreadyTakenOrOnAClose) {
    runtime.keys.push('x');
    EXPECT_EQ(wait_ticks_for_input(100), 1);
    EXPECT_EQ(platform.now_us, 10'000u);
    runtime.keys.pop();
    platform.timed.emplace_back(platform.now_us + 25'000, platform::Event::close());
    EXPECT_EQ(wait_ticks_for_input(100), 3);
    EXPECT_TRUE(runtime.frame.quit);
    EXPECT_EQ(wait_ticks_for_input(100), 1) << "a program closing is not held up";
}

}  // namespace
}  // namespace quarn
