// Endurance mode's speed-up: half steps down to 4, then the speed starts over at 10.
#include "game/play/endurance.h"

#include <gtest/gtest.h>

namespace quarn::game {
namespace {

TEST(EnduranceSpeedUp, HalfStepsThenStartsOver) {
    const struct {
        float before, after;
    } cases[] = {{8, 7.5f}, {4.5f, 4}, {4, 10}, {12, 11.5f}};
    for (const auto& c : cases) EXPECT_EQ(endurance_speed_up(c.before), c.after) << c.before;
}

}  // namespace
}  // namespace quarn::game
