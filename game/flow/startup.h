// The arithmetic of the speed calibration, apart from its timed loops.
#pragma once

namespace quarn::game {

// The time between two readings of the milliseconds-since-midnight clock.
float elapsed_ms(float start_ms, float end_ms);

// The machine speed figure from the median loop time: 1000 / median.
float speed_from_median(float median_ms);

}  // namespace quarn::game
