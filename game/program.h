// The game program's entry: the first step that the runtime runs.
#pragma once

namespace quarn::game {

void program();

}  // namespace quarn::game
