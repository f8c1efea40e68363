// The terminal backend: the game inside an 80 x 24 (or larger) UTF-8 terminal, with the
// real backends' sound and the real clock.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace quarn::platform {

struct TerminalOptions {};

// Throws std::runtime_error with a readable reason when standard input and output are no
// terminal, or the terminal cannot be used.
std::unique_ptr<Platform> make_terminal_platform(const TerminalOptions& options);

}  // namespace quarn::platform
