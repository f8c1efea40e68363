// The player's files as a recording keeps them: read whole through a platform, and their digests.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "platform/replay/recording.h"

namespace quarn::platform::replay {

// The bytes of the file the program names `name`, read through `platform` as the program
// would read it; nothing when no regular file is there or it cannot be read whole.
std::optional<std::string> read_whole_file(Platform& platform, const std::string& name);

// What a recording keeps of a file at the end of a play.
FileDigest digest_of(const std::string& name, const std::optional<std::string>& bytes);

}  // namespace quarn::platform::replay
