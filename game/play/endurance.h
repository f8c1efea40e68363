// Endurance mode's speed-up rule, on its own for checking.
#pragma once

namespace quarn::game {

// The fall delay after a speed-up: half a step faster, starting over at 10 once it would
// drop below 4.
float endurance_speed_up(float delay);

}  // namespace quarn::game
