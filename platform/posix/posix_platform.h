// What every backend on a real machine shares: the real clock, the files, the settings
// store and the error-message library, all through POSIX. The window and terminal backends
// derive from it and add a screen, keys and sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace quarn::platform {

class PosixPlatform : public Platform {
public:
    LocalTime local_time() override;
    std::uint64_t monotonic_us() override;
    void sleep_ms(std::uint32_t ms) override;
    void sleep_us(std::uint64_t us) override;

    std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name) override;
    bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value) override;

    std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create,
                            FileHandle& handle) override;
    std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) override;
    std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size) override;
    std::uint32_t file_seek(FileHandle handle, std::uint64_t position) override;
    std::uint32_t file_size(FileHandle handle, std::uint64_t& size) override;
    std::uint32_t file_close(FileHandle handle) override;
    std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) override;
    std::string full_path(const std::string& path) override;
    PathKind path_kind(const std::string& path) override;

    std::optional<std::string> library_message(const std::string& library_path, int number) override;
};

}  // namespace quarn::platform
