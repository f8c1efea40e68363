// Sound synthesis for the game's effects: pitched voices with partials, glides and
// envelopes, filtered noise, mixed into one signal, then faded at both ends and scaled to
// one loudness. Only exact arithmetic of our own is used (no library sine, no random seed),
// so a sound comes out the same on every run and every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace quarn::tools {

inline constexpr int kSoundRate_hz = 22050;
// One loudness for every effect: each is scaled until either its peak reaches kSoundPeak of
// full scale (about -4.4 dBFS, room left for sounds that play at once) or its loudest
// kLoudnessWindow_s reaches an RMS of kSoundLoudness (-12 dBFS), whichever comes first. A
// held tone is thus no louder than a ringing chime, and a click reaches the peak.
inline constexpr double kSoundPeak = 0.6;
inline constexpr double kSoundLoudness = 0.25;
inline constexpr double kLoudnessWindow_s = 0.05;

// A sound being mixed: samples at kSoundRate_hz, full scale 1.
using Signal = std::vector<double>;

// The equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double note_hz(double note);

// A fixed sequence of numbers in [-1, 1): white noise and small irregularities.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1;
    }

private:
    std::uint32_t state_;
};

// The amplitude shape of one voice at `t` seconds into its `length_s`: a smooth attack, an
// exponential decay with time constant `tau_s` (0: none) and a smooth release at the end.
struct Envelope {
    double attack_s = 0.003;
    double tau_s = 0;
    double release_s = 0.02;

    double at(double t, double length_s, double tau_scale = 1) const;
};

struct Partial {
    double ratio;   // of the voice's pitch
    double amp;
    double damping = 0;  // how much faster than the first partial it dies away (0: alike)
};

// A pitched voice: partials over a pitch that may glide (exponentially) and waver.
struct Tone {
    double start_s = 0;
    double length_s = 0.1;
    double from_hz = 440;
    double to_hz = 0;      // 0: no glide
    double glide_s = 0;    // how long the glide takes (0: the whole length)
    std::vector<Partial> partials{{1, 1}};
    Envelope envelope;
    double vibrato_hz = 0;
    double vibrato_depth = 0;  // a fraction of the pitch
    double gain = 1;
};

// Filtered white noise: a band (or low or high) pass whose centre may move.
struct NoiseBurst {
    enum class Pass { Low, Band, High };
    double start_s = 0;
    double length_s = 0.1;
    Pass pass = Pass::Band;
    double from_hz = 1000;
    double to_hz = 0;  // 0: the filter stays
    double q = 0.7;
    Envelope envelope;
    double gain = 1;
    std::uint32_t seed = 1;
};

// Mixes a voice into `out`, which grows to hold it.
void add(Signal& out, const Tone& tone);
void add(Signal& out, const NoiseBurst& burst);

// Fades both ends to exactly zero, then scales the sound to the common loudness.
std::vector<std::int16_t> finish(Signal s);

}  // namespace quarn::tools
