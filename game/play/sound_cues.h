// Sound cues: the short wave files data\seNN.wav that the game plays for its events.
#pragma once

#include "game/play/cues.h"

namespace quarn::game {

// Plays `cue` when sound is on; does not wait for it or look at the answer.
void play_cue(Cue cue);

// Plays the cue whatever the sound switch says (the choice that switches sound).
void play_cue_always(Cue cue);

}  // namespace quarn::game
