// make_sounds: writes the game's sound effects, data/se01.wav ... se21.wav and se30.wav,
// as the catalogue in sound_effects.cpp describes them. Run from the repository root (or
// give the folder):
//     build/tools/make_sounds [DIR]
// and it lists each file with its length, peak, loudness and brightness.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/sound_effects.h"
#include "tools/sound_measures.h"
#include "tools/sound_synthesis.h"
#include "tools/wave_writer.h"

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
        std::printf("%s %5.0f ms  peak %5.1f dBFS  loudest 50 ms %5.1f dBFS rms  centroid %5.0f Hz  %s\n",
                    path.c_str(), 1000.0 * static_cast<double>(effect.samples.size()) / quarn::tools::kSoundRate_hz,
                    quarn::tools::decibels(quarn::tools::peak(effect.samples)),
                    quarn::tools::decibels(quarn::tools::loudest_rms(effect.samples, quarn::tools::kSoundRate_hz,
                                                                     quarn::tools::kLoudnessWindow_s)),
                    quarn::tools::centroid_hz(effect.samples, quarn::tools::kSoundRate_hz), effect.description);
    }
    return 0;
}
