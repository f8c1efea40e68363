// A short program of numbered steps that shows what the runtime does: text in colours over
// graphics, sound, a line input, a value input, and the runtime's report of an error.
#pragma once

namespace quarn::demo {

void program();

}  // namespace quarn::demo
