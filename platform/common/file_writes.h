// Making folders and replacing a small file whole, for the files the platform keeps itself
// (the settings store, the window's settings) and the player's data folder.
#pragma once

#include <string>
#include <string_view>

namespace quarn::platform {

// The folder `path` lies in ("." for a bare name).
std::string folder_of(const std::string& path);

// Makes `folder` and the folders above it that are missing, each new one with `mode`.
// False when one could not be made.
bool make_folders(const std::string& folder, unsigned mode);

// Writes `bytes` as `path`: to `path` + `temp_suffix` first (whatever stood at that name,
// a link included, is removed and never written through), synced, then renamed into place,
// so a crash or a full disk leaves the old file or the new one. A new file gets `mode`.
// False, with the old file untouched and no temporary file left, when any step fails.
bool replace_file(const std::string& path, std::string_view bytes, std::string_view temp_suffix, unsigned mode);

}  // namespace quarn::platform
