// The game's sound effects, one short mono sound for each cue, and their file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/cues.h"

namespace quarn::tools {

using game::Cue;

struct SoundEffect {
    Cue cue;                   // the file is data/seNN.wav
    const char* description;   // what it is heard for
    std::vector<std::int16_t> samples;  // mono, kSoundRate_hz (sound_synthesis.h)
};

// Every cue's effect, in cue order. The same samples on every run and every machine.
std::vector<SoundEffect> make_sound_effects();

// "se07.wav" for Cue::StageCleared (7).
std::string sound_file_name(Cue cue);

}  // namespace quarn::tools
