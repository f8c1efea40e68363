// The shared part of the real backends, handing each call to its POSIX component.
#include "platform/posix/posix_platform.h"

#include "platform/posix/message_library.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/registry_store.h"

namespace quarn::platform {

// The clock calls go straight to the POSIX clock: a local time with milliseconds, a monotonic
// count in microseconds, and sleeps that block for their whole length.
LocalTime PosixPlatform::local_time() { return posix::local_time_now(); }
std::uint64_t PosixPlatform::monotonic_us() { return posix::monotonic_now_us(); }
void PosixPlatform::sleep_ms(std::uint32_t ms) { posix::sleep_whole_ms(ms); }
void PosixPlatform::sleep_us(std::uint64_t us) { posix::sleep_whole_us(us); }

// Reads can name either hive; each call loads the store file afresh, so edits made by another run
// are seen.
std::optional<RegistryValue> PosixPlatform::registry_read(Hive hive, const std::string& key, const std::string& name) {
    return posix::registry_read(hive, key, name);
}
// No hive is passed, because writes only ever go to the current user's file.
bool PosixPlatform::registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    return posix::registry_write(key, name, value);
}

// Each file call returns a system error number, with 0 for success and 6 for an unknown handle.
std::uint32_t PosixPlatform::file_open(const std::string& path, FileAccess access, FileCreate create,
                                       FileHandle& handle) {
    return posix::file_open(path, access, create, handle);
}
std::uint32_t PosixPlatform::file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    return posix::file_read(handle, buffer, size, got);
}
std::uint32_t PosixPlatform::file_write(FileHandle handle, const void* buffer, std::size_t size) {
    return posix::file_write(handle, buffer, size);
}
std::uint32_t PosixPlatform::file_seek(FileHandle handle, std::uint64_t position) {
    return posix::file_seek(handle, position);
}
std::uint32_t PosixPlatform::file_size(FileHandle handle, std::uint64_t& size) { return posix::file_size(handle, size); }
// For a Replace file, this is where the new file takes the old one's place, or is dropped when a
// write failed.
std::uint32_t PosixPlatform::file_close(FileHandle handle) { return posix::file_close(handle); }
// A file that cannot be read is kept under a free ".damaged" name; `moved_to` stays empty when
// there was no file.
std::uint32_t PosixPlatform::file_set_aside(const std::string& path, std::string& moved_to) {
    return posix::file_set_aside(path, moved_to);
}
// The result stays in the runtime's CP932 encoding, ready to be passed back to file_open.
std::string PosixPlatform::full_path(const std::string& path) { return posix::full_path(path); }
PathKind PosixPlatform::path_kind(const std::string& path) { return posix::path_kind(path); }

// The library is loaded and unloaded again on every call, so nothing stays open between messages.
std::optional<std::string> PosixPlatform::library_message(const std::string& library_path, int number) {
    return posix::library_message(library_path, number);
}

}  // namespace quarn::platform
