// Sound cues: "play data\seNN.wav" sent through the sound object.
#include "game/play/sound_cues.h"

#include <string>

#include "game/globals.h"
#include "runtime/statements.h"

namespace quarn::game {

void play_cue(Cue cue) {
    if (sound_on == 1) play_cue_always(cue);
}

void play_cue_always(Cue cue) {
    std::string number = std::to_string(static_cast<int>(cue));
    if (number.size() < 2) number.insert(0, 1, '0');
    sound_command(&sound_object, "play data\\se" + number + ".wav");
}

}  // namespace quarn::game
