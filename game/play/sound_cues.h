// Sound cues: the short wave files data\seNN.wav that the game plays for its events.
#pragma once

namespace quarn::game {

// Plays cue `cue` (1-21, 30) when sound is on; does not wait for it or look at the answer.
void play_cue(int cue);

// Plays the cue whatever the sound switch says (the choice that switches sound).
void play_cue_always(int cue);

}  // namespace quarn::game
