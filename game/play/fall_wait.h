// How long the play's tick loop waits for a fall countdown: safe for any value it holds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarn::game {

inline constexpr float kMicrosecondsPerUnit = 4;  // one unit of fall_countdown

// The longest single wait. The loop waits again for what is left, so a longer countdown
// still runs down; a countdown beyond any play, an infinity or a NaN can no longer
// overflow the conversion or keep the loop from waiting at all.
inline constexpr double kLongestWaitUs = 10'000'000;

// The wait in microseconds; 0 when the countdown has run down (or is not a number). The
// comparisons are the quiet ones and the product is formed in double precision after the
// clamp, so no value raises a floating-point exception here.
inline std::int64_t countdown_wait_us(float countdown) {
    if (!std::isgreater(countdown, 0.0f)) return 0;
    const double us = std::min(static_cast<double>(countdown) * kMicrosecondsPerUnit, kLongestWaitUs);
    return static_cast<std::int64_t>(std::ceil(us));
}

// Whether the countdown has run down; a NaN has (so the piece steps instead of hanging).
inline bool countdown_run_down(float countdown) { return !std::isgreater(countdown, 0.0f); }

}  // namespace quarn::game
