// Measures of a sound's 16-bit samples, as the sound tool prints them and its test checks
// them: peak, loudness, brightness.
#pragma once

#include <cstdint>
#include <span>

namespace quarn::tools {

// A fraction of full scale in decibels (dBFS).
double decibels(double fraction);

// The largest sample, as a fraction of full scale.
double peak(std::span<const std::int16_t> samples);

// The RMS of the loudest stretch of `window_s` seconds, as a fraction of full scale (a
// shorter sound counts as padded with silence).
double loudest_rms(std::span<const std::int16_t> samples, double rate_hz, double window_s);

// The spectral centroid in Hz: where the sound's energy lies on average, its brightness.
// 0 for silence.
double centroid_hz(std::span<const std::int16_t> samples, double rate_hz);

}  // namespace quarn::tools
