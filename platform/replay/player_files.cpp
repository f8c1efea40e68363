// Reading a player's file whole through the platform interface, and its digest.
#include "platform/replay/player_files.h"

namespace quarn::platform::replay {

std::optional<std::string> read_whole_file(Platform& platform, const std::string& name) {
    // Only a regular file is opened; a directory or a missing name gives nothing at once.
    if (platform.path_kind(name) != PathKind::File) return std::nullopt;
    FileHandle handle = 0;
    if (platform.file_open(platform.full_path(name), FileAccess::Read, FileCreate::OpenExisting, handle) != 0)
        return std::nullopt;
    std::uint64_t size = 0;
    std::string bytes;
    // The size is taken before reading and compared at the end, so a file that grows or shrinks
    // during the read counts as unreadable.
    bool ok = platform.file_size(handle, size) == 0;
    while (ok) {
        char block[4096];
        std::size_t got = 0;
        ok = platform.file_read(handle, block, sizeof block, got) == 0;
        // A read of zero bytes ends the loop as end of file; a failing read ends it with ok false.
        if (!ok || got == 0) break;
        bytes.append(block, got);
    }
    platform.file_close(handle);
    if (!ok || bytes.size() != size) return std::nullopt;
    return bytes;
}

// For absent bytes only the name is set and present stays false.
FileDigest digest_of(const std::string& name, const std::optional<std::string>& bytes) {
    FileDigest d;
    d.name = name;
    if (bytes) {
        d.present = true;
        d.size = bytes->size();
        d.hash = hash_bytes(bytes->data(), bytes->size());
    }
    return d;
}

}  // namespace quarn::platform::replay
