// The tick loop's wait for any fall countdown: no overflow, no spin, no exception.
#include "game/play/fall_wait.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <limits>

namespace quarn::game {
namespace {

TEST(FallWait, AnyCountdownGivesABoundedWaitWithoutFloatingPointExceptions) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float countdown;
        std::int64_t wait_us;
        bool run_down;
    } cases[] = {
        {0, 0, true},
        {-5, 0, true},
        {-inf, 0, true},
        {nan, 0, true},  // steps instead of looping without a wait
        {0.1f, 1, false},
        {400000, 1600000, false},  // the slowest setting's step: 1.6 s
        {2.5e6f, 10000000, false},
        {1e38f, 10000000, false},  // came from a save file; converting it overflowed
        {std::numeric_limits<float>::max(), 10000000, false},
        {inf, 10000000, false},
    };
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(countdown_wait_us(c.countdown), c.wait_us) << c.countdown;
        EXPECT_EQ(countdown_run_down(c.countdown), c.run_down) << c.countdown;
        EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO)) << c.countdown;
    }
}

}  // namespace
}  // namespace quarn::game
