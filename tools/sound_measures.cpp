// Measures of a sound's 16-bit samples: peak, loudest RMS, spectral centroid.
#include "tools/sound_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarn::tools {

double decibels(double fraction) { return 20 * std::log10(fraction); }

double peak(std::span<const std::int16_t> samples) {
    int largest = 0;
    for (std::int16_t v : samples) largest = std::max(largest, std::abs(static_cast<int>(v)));
    return largest / 32767.0;
}

double loudest_rms(std::span<const std::int16_t> samples, double rate_hz, double window_s) {
    const auto window = static_cast<std::size_t>(window_s * rate_hz);
    double energy = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        energy += (samples[i] / 32767.0) * (samples[i] / 32767.0);
        if (i >= window) energy -= (samples[i - window] / 32767.0) * (samples[i - window] / 32767.0);
        loudest = std::max(loudest, energy);
    }
    return std::sqrt(loudest / static_cast<double>(window));
}

// The power at each multiple of 50 Hz below the Nyquist frequency (by Goertzel's
// recurrence), averaged with the frequencies as weights.
double centroid_hz(std::span<const std::int16_t> samples, double rate_hz) {
    double weighted = 0, total = 0;
    for (double hz = 50; hz < rate_hz / 2; hz += 50) {
        const double w = 2 * std::cos(2 * M_PI * hz / rate_hz);
        double s1 = 0, s2 = 0;
        for (std::int16_t x : samples) {
            const double s0 = x + w * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - w * s1 * s2;
        weighted += hz * power;
        total += power;
    }
    return total > 0 ? weighted / total : 0;
}

}  // namespace quarn::tools
