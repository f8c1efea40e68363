// Files through POSIX calls, for every backend that works on the real file system: errors
// in the numbering the runtime maps, replace-on-close files, only regular files opened.
// Each call is the platform interface's call of the same name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace quarn::platform::posix {

std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create, FileHandle& handle);
std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got);
std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size);
std::uint32_t file_seek(FileHandle handle, std::uint64_t position);
std::uint32_t file_size(FileHandle handle, std::uint64_t& size);
std::uint32_t file_close(FileHandle handle);
std::uint32_t file_set_aside(const std::string& path, std::string& moved_to);
std::string full_path(const std::string& path);
PathKind path_kind(const std::string& path);

}  // namespace quarn::platform::posix
