// The speed calibration: its message, the time across midnight and the median guard.
#include "game/flow/startup.h"

#include "game/globals.h"
#include "game/routines.h"
#include "tests/support/runtime_fixture.h"

namespace quarn::game {
namespace {

class StartupTest : public testing::RuntimeTest {
protected:
    StartupTest() { init_globals(); }
};

TEST_F(StartupTest, ElapsedTimeAndSpeed) {
    const struct {
        float start, end, elapsed;
    } times[] = {{1000, 1004, 4}, {5000, 5000, 0}, {86399992.0f, 0, 8}};
    for (const auto& t : times) EXPECT_EQ(elapsed_ms(t.start, t.end), t.elapsed) << t.start;

    const struct {
        float median, speed;
    } speeds[] = {{4, 250}, {1, 1000}, {0, 1000}};
    for (const auto& s : speeds) EXPECT_EQ(speed_from_median(s.median), s.speed) << s.median;
}

TEST_F(StartupTest, CalibrationShowsItsLineAndKeepsTheSpeed) {
    // The test clock stands still while the loops run: every time is 0 ms.
    calibrate_speed();
    EXPECT_EQ(row_text(12, 26, 25), "   " + cp932::from_utf8("Adjusting･･･") + "          ");
    EXPECT_EQ(speed_factor, 1000);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(calibration_times(i), 0) << i;
}

}  // namespace
}  // namespace quarn::game
