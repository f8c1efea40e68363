// make_sounds: writes the game's sound effects, data/se01.wav ... se21.wav and se30.wav,
// as the catalogue in sound_effects.cpp describes them. Run from the repository root (or
// give the folder):
//     build/tools/make_sounds [DIR]
// and it lists each file with its length, peak, loudness and brightness.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sound_effects.h"
#include "tools/sound_synthesis.h"
#include "tools/wave_writer.h"

namespace {

double decibels(double fraction) { return 20 * std::log10(fraction); }

// The RMS of the loudest 50 ms.
double loudest_rms(const std::vector<std::int16_t>& samples) {
    const auto window = static_cast<std::size_t>(quarn::tools::kLoudnessWindow_s * quarn::tools::kSoundRate_hz);
    double energy = 0, loudest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        energy += (samples[i] / 32767.0) * (samples[i] / 32767.0);
        if (i >= window) energy -= (samples[i - window] / 32767.0) * (samples[i - window] / 32767.0);
        loudest = std::max(loudest, energy);
    }
    return std::sqrt(loudest / static_cast<double>(window));
}

// The spectral centroid in Hz: where the sound's energy lies on average, its brightness.
double centroid_hz(const std::vector<std::int16_t>& samples) {
    double weighted = 0, total = 0;
    for (double hz = 50; hz < quarn::tools::kSoundRate_hz / 2; hz += 50) {
        const double w = 2 * std::cos(2 * M_PI * hz / quarn::tools::kSoundRate_hz);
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

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "data";
    for (const quarn::tools::SoundEffect& effect : quarn::tools::make_sound_effects()) {
        const std::string path = dir + "/" + quarn::tools::sound_file_name(effect.cue);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string bytes = quarn::tools::wave_file_bytes(effect.samples, quarn::tools::kSoundRate_hz);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
        double peak = 0;
        for (std::int16_t v : effect.samples) peak = std::max(peak, std::fabs(v / 32767.0));
        std::printf("%s %5.0f ms  peak %5.1f dBFS  loudest 50 ms %5.1f dBFS rms  centroid %5.0f Hz  %s\n",
                    path.c_str(), 1000.0 * static_cast<double>(effect.samples.size()) / quarn::tools::kSoundRate_hz,
                    decibels(peak), decibels(loudest_rms(effect.samples)), centroid_hz(effect.samples),
                    effect.description);
    }
    return 0;
}
