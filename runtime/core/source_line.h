// The caller's source line, for the statement frame. A parameter defaulted to
// __builtin_LINE() receives the line where the call is written (GCC and clang both have
// it); unlike std::source_location it needs nothing from the standard library, so the
// older libraries of Debian's clang 14 and of Emscripten take it too.
#pragma once

#include <cstdint>

namespace quarn {

using SourceLine = std::uint32_t;

}  // namespace quarn
