// The game's sound effects, synthesised from code: one short mono sound for each cue.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/play/cues.h"

namespace quarn::tools {

using game::Cue;

inline constexpr int kSoundRate_hz = 22050;
// One loudness for every effect: each is scaled until either its peak reaches kSoundPeak of
// full scale (about -4.4 dBFS, room left for sounds that play at once) or its loudest
// kLoudnessWindow_s reaches an RMS of kSoundLoudness (-12 dBFS), whichever comes first. A
// held tone is thus no louder than a ringing chime, and a click reaches the peak.
inline constexpr double kSoundPeak = 0.6;
inline constexpr double kSoundLoudness = 0.25;
inline constexpr double kLoudnessWindow_s = 0.05;

struct SoundEffect {
    Cue cue;                   // the file is data/seNN.wav
    const char* description;   // what it is heard for
    std::vector<std::int16_t> samples;  // mono, kSoundRate_hz
};

// Every cue's effect, in cue order. The same samples on every run and every machine: only
// exact arithmetic of our own is used (no library sine, no random seed).
std::vector<SoundEffect> make_sound_effects();

// "se07.wav" for Cue::StageCleared (7).
std::string sound_file_name(Cue cue);

// A 16-bit mono PCM wave file holding `samples`.
std::string wave_file_bytes(const std::vector<std::int16_t>& samples, int rate_hz);

}  // namespace quarn::tools
