// The runtime's one record of state, and how operations reach it.
#pragma once

#include <string>

#include "runtime/console/files.h"
#include "runtime/console/keyboard.h"
#include "runtime/console/objects.h"
#include "platform/platform.h"
#include "runtime/console/showing.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame.h"
#include "runtime/core/program_data.h"

namespace quarn {

struct Runtime {
    explicit Runtime(platform::Platform& p) : platform(p) {}

    platform::Platform& platform;
    std::string program_name = "quarn";  // the executable's name without folder and extension
    FrameState frame;
    ErrorState errors;
    WindowState window;
    KeyBuffer keys;
    ProgramData data;  // strings, value stack, arrays
    FileTable files;
    ObjectTable objects;  // objects held by handle: the sound channel
    WaitRecord waits;     // when the program last waited, and how long it has slept
    std::uint32_t random_seed = 204;  // the generator of rnd and randomize (random.h)
};

// The runtime that operations work on. There is one per process; tests make their own.
namespace detail {
extern Runtime* current_runtime;
}
inline Runtime& rt() { return *detail::current_runtime; }
inline bool has_runtime() { return detail::current_runtime != nullptr; }

// Makes `runtime` the current one for its lifetime (start-up and tests).
class RuntimeScope {
public:
    explicit RuntimeScope(Runtime& runtime);
    ~RuntimeScope();
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;

private:
    Runtime* previous_;
};

}  // namespace quarn
