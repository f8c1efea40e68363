// The headless backend: no display and no audio, a virtual clock and a scripted player.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/headless/script.h"
#include "platform/platform.h"

namespace quarn::platform {

struct HeadlessOptions {
    Script script;                      // what the player does, and when
    std::string dump_dir = ".";         // where `dump NAME` writes NAME.txt, NAME.col, NAME.png
    LocalTime start{2011, 1, 5, 12, 0, 0, 0};
    std::string sound_log;              // empty: no sound log; else each sound command is appended
    std::string font_path;              // for the .png dumps
    bool load_font = false;             // the font even without a dump in the script (a replay dumps its end)
    // Sees every frame the program presents, with the virtual microseconds (for tests that
    // check what the player would have been shown).
    std::function<void(const ScreenImage&, std::uint64_t)> on_present;
};

// Throws std::runtime_error with a readable reason when the font cannot be read or the
// sound log cannot be written.
std::unique_ptr<Platform> make_headless_platform(HeadlessOptions options);

// Whether a dump of this run could not be written (each failure is said on stderr). False
// for a platform that is not the headless one.
bool headless_dump_failed(const Platform& platform);

}  // namespace quarn::platform
