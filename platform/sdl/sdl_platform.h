// The window backend: an SDL2 window, SDL2_mixer audio and the real clock.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace quarn::platform {

struct SdlOptions {
    std::string font_path;  // GNU Unifont .hex file with the Japanese glyphs
    int scale = 0;          // whole-number window scale; 0 = the largest that fits, at least 2
};

// Throws std::runtime_error with a readable reason when SDL or the font cannot be set up.
std::unique_ptr<Platform> make_sdl_platform(const SdlOptions& options);

// Ends the process once the program has ended on a platform from make_sdl_platform: closes
// the window, fades out a sound still playing and exits with `exit_code` at once, without
// waiting for the sound device to close.
[[noreturn]] void end_sdl_process(Platform& platform, int exit_code);

}  // namespace quarn::platform
