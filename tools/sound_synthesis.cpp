// Sound synthesis: exact arithmetic of our own, voices mixed into a signal, and the finish
// that fades a sound and scales it to the common loudness.
#include "tools/sound_synthesis.h"

#include <algorithm>
#include <cmath>

namespace quarn::tools {
namespace {

// Exact arithmetic of our own.
// Library sine, exp and log may differ in their last bit between C libraries; these use
// only IEEE operations that every machine rounds alike, so the files come out the same.

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kRate = kSoundRate_hz;

double det_sin(double x) {
    double r = x - std::nearbyint(x / kTwoPi) * kTwoPi;  // [-pi, pi]
    if (r > kPi / 2) r = kPi - r;
    if (r < -kPi / 2) r = -kPi - r;  // [-pi/2, pi/2]
    const double r2 = r * r;
    double sum = 0;
    // Taylor series to r^19: below 1e-15 on this range.
    for (int n = 19; n >= 3; n -= 2) sum = (sum + 1) * (-r2 / (static_cast<double>(n) * (n - 1)));
    return r * (1 + sum);
}

double det_cos(double x) { return det_sin(x + kPi / 2); }

double det_exp(double x) {
    const double k = std::nearbyint(x / kLn2);
    const double r = x - k * kLn2;  // |r| <= ln2 / 2
    double sum = 1;
    for (int n = 16; n >= 1; --n) sum = 1 + sum * r / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double det_log(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2;
        --exponent;
    }
    const double s = (m - 1) / (m + 1);  // |s| < 0.172
    const double s2 = s * s;
    double sum = 0;
    for (int n = 25; n >= 3; n -= 2) sum = (sum + 1.0 / n) * s2;
    return 2 * s * (1 + sum) + exponent * kLn2;
}

double det_tan(double x) { return det_sin(x) / det_cos(x); }

// 0 at 0, 1 at 1, with a flat start and end: fades that neither click nor bend.
double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::nearbyint(seconds * kRate)); }

// The RMS of the loudest stretch of kLoudnessWindow_s (a shorter sound counts as padded
// with silence).
double loudest_rms(const Signal& s) {
    const std::size_t window = frames(kLoudnessWindow_s);
    double energy = 0, loudest = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        energy += s[i] * s[i];
        if (i >= window) energy -= s[i - window] * s[i - window];
        loudest = std::max(loudest, energy);
    }
    return std::sqrt(loudest / static_cast<double>(window));
}

}  // namespace

double note_hz(double note) { return 440 * det_exp((note - 69) / 12 * kLn2); }

double Envelope::at(double t, double length_s, double tau_scale) const {
    double a = smoothstep(t / attack_s) * smoothstep((length_s - t) / release_s);
    if (tau_s > 0) a *= det_exp(-t / (tau_s * tau_scale));
    return a;
}

void add(Signal& out, const Tone& tone) {
    const std::size_t first = frames(tone.start_s);
    const std::size_t count = frames(tone.length_s);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    const double glide_s = tone.glide_s > 0 ? tone.glide_s : tone.length_s;
    const double glide_log = tone.to_hz > 0 ? det_log(tone.to_hz / tone.from_hz) : 0;
    std::vector<double> phase(tone.partials.size(), 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double hz = tone.from_hz;
        if (glide_log != 0) hz *= det_exp(glide_log * std::min(t / glide_s, 1.0));
        if (tone.vibrato_depth > 0) hz *= 1 + tone.vibrato_depth * det_sin(kTwoPi * tone.vibrato_hz * t);
        double value = 0;
        for (std::size_t p = 0; p < tone.partials.size(); ++p) {
            const Partial& partial = tone.partials[p];
            const double partial_hz = hz * partial.ratio;
            // Partials that would fold back below the Nyquist frequency are left out.
            if (partial_hz < 0.45 * kRate) {
                const double tau_scale = 1 / (1 + partial.damping * (partial.ratio - 1));
                value += partial.amp * det_sin(phase[p]) * tone.envelope.at(t, tone.length_s, tau_scale);
            }
            phase[p] += kTwoPi * partial_hz / kRate;
            if (phase[p] > kTwoPi) phase[p] -= kTwoPi;
        }
        out[first + i] += tone.gain * value;
    }
}

void add(Signal& out, const NoiseBurst& burst) {
    const std::size_t first = frames(burst.start_s);
    const std::size_t count = frames(burst.length_s);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    Noise noise(burst.seed);
    const double sweep_log = burst.to_hz > 0 ? det_log(burst.to_hz / burst.from_hz) : 0;
    const double k = 1 / burst.q;
    double ic1 = 0, ic2 = 0;  // a state-variable filter (trapezoidal, stable at every setting)
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = burst.from_hz * det_exp(sweep_log * t / burst.length_s);
        const double g = det_tan(kPi * std::min(hz, 0.45 * kRate) / kRate);
        const double a1 = 1 / (1 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v0 = noise.next();
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        double value = v1;
        if (burst.pass == NoiseBurst::Pass::Low) value = v2;
        if (burst.pass == NoiseBurst::Pass::High) value = v0 - k * v1 - v2;
        out[first + i] += burst.gain * value * burst.envelope.at(t, burst.length_s);
    }
}

std::vector<std::int16_t> finish(Signal s) {
    const std::size_t fade_in = frames(0.0005), fade_out = frames(0.004);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double head = smoothstep(static_cast<double>(i) / fade_in);
        const double tail = smoothstep(static_cast<double>(s.size() - 1 - i) / fade_out);
        s[i] *= head * tail;
    }
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    std::vector<std::int16_t> out(s.size());
    const double rms = loudest_rms(s);
    const double scale = peak > 0 ? 32767 * std::min(kSoundPeak / peak, kSoundLoudness / rms) : 0;
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::int16_t>(std::nearbyint(s[i] * scale));
    return out;
}

}  // namespace quarn::tools
