// Sound command strings: reading "play PATH" and checking the file it names. Every backend
// answers through these, so they agree on every command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quarn::platform {

struct SoundPlay {
    SoundCode code = SoundCode::Ok;  // Ok: `path` names a wave file that we can play
    std::string path;                // the file for the machine: UTF-8, "/" separators
    // Which version of the file was checked (for a backend that keeps loaded sounds).
    std::uint64_t file_size = 0;
    std::int64_t modified_ns = 0;
};

// The words of a command (CP932): Ok with the path, or what is wrong with them. No file
// is looked at.
SoundPlay parse_sound_command(std::string_view command);

// Reads the command, then checks the file it names: FileNotFound when nothing (or a
// folder) is there, NotAWaveFile when it is anything else than a readable wave file of a
// kind we play.
SoundPlay check_sound_command(std::string_view command);

}  // namespace quarn::platform
