// The window backend: an SDL2 window, SDL2_mixer audio and the real clock.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace quarn::platform {

struct SdlOptions {
    std::string font_path;  // GNU Unifont .hex file with the Japanese glyphs
    int scale = 0;          // whole-number window scale; 0 = the largest that fits, at least 2
};

// SDL found no display to open a window on (no X server or Wayland compositor reachable).
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws NoDisplay when there is no display, FontError (platform/paint/glyphs.h) when the
// font cannot be read, std::runtime_error with a readable reason for anything else.
std::unique_ptr<Platform> make_sdl_platform(const SdlOptions& options);

// Ends the process once the program has ended on a platform from make_sdl_platform: closes
// the window, fades out a sound still playing and exits with `exit_code` at once, without
// waiting for the sound device to close.
[[noreturn]] void end_sdl_process(Platform& platform, int exit_code);

}  // namespace quarn::platform
