// The game's global state lives here, shared by the routines of flow/ and play/.
#pragma once

namespace quarn::game {

extern float sound_on;      // 1: cues play; 0: silent (main-menu entry 6 switches it)
extern float sound_object;  // the handle of the sound object that start-up opens

}  // namespace quarn::game
