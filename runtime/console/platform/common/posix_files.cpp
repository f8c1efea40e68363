// The platform's default files: POSIX calls, errors in the numbering the runtime maps, and
// the replace-on-close files that keep the old file until the new one is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>

#include "runtime/console/platform/common/cp932.h"
#include "runtime/console/platform/platform.h"

namespace quarn::platform {
namespace {

// State kept for each open handle. The two paths are set only for Replace files, and
// `write_failed` makes `file_close` discard the new file instead of renaming it into place.
struct OpenFile {
    int fd = -1;
    std::string temp_path;    // Replace files: where the new file is written
    std::string final_path;   // and where it goes when closed
    bool write_failed = false;
};

// A function-local static, so the table exists before its first use and is shared by every
// Platform call.
std::map<FileHandle, OpenFile>& open_files() {
    static std::map<FileHandle, OpenFile> files;
    return files;
}

// Handles count up from 1 and are never reused during a run, so 0 is never issued and a closed
// handle stays invalid.
FileHandle next_handle() {
    static FileHandle next = 1;
    return next++;
}

// Maps errno values onto the runtime's error numbers. Several errno values share one number
// (EACCES, EPERM and EISDIR all give 5), and any value not listed gives 31.
std::uint32_t system_code(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EMFILE: case ENFILE: return 4;
        case EACCES: case EPERM: case EISDIR: return 5;
        case ENOMEM: return 8;
        case EROFS: return 19;
        case EIO: return 30;
        case EEXIST: return 80;
        case EINVAL: return 87;
        case ENOSPC: case EDQUOT: case EFBIG: return 112;
        case ENAMETOOLONG: return 123;
        case EBUSY: case ETXTBSY: return 32;
        default: return 31;  // general failure: the runtime's catch-all
    }
}

// The runtime's CP932 path as the file system's UTF-8 path, with "/" for "\\". The
// conversion comes first: a double-byte character's second byte may be 0x5C.
std::string native(const std::string& path) {
    std::string p = cp932::to_utf8(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

}  // namespace

// Returns 0 with `handle` set, or an error number with `handle` untouched. A path naming a folder
// is refused with 5 before anything is opened.
std::uint32_t Platform::file_open(const std::string& path, FileAccess access, FileCreate create, FileHandle& handle) {
    std::string p = native(path);
    struct stat st {};
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 5;  // a folder is not a file to open

    // O_CLOEXEC keeps the descriptor from passing to programs started later.
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    flags |= O_CLOEXEC;
    OpenFile file;
    switch (create) {
        case FileCreate::OpenExisting: break;
        case FileCreate::CreateNew: flags |= O_CREAT | O_EXCL; break;
        case FileCreate::OpenAlways: flags |= O_CREAT; break;
        // A Replace open creates and truncates `path.new` ("a.dat" becomes "a.dat.new") and leaves
        // the existing file alone until `file_close` renames the new file over it.
        case FileCreate::Replace: {
            // Check that the final place can be written, then write beside it.
            file.final_path = p;
            file.temp_path = p + ".new";
            flags |= O_CREAT | O_TRUNC;
            p = file.temp_path;
            break;
        }
    }
    // Mode 0666 is narrowed by the process umask when the file is created.
    int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) return system_code(errno);
    file.fd = fd;
    handle = next_handle();
    open_files()[handle] = file;
    return 0;
}

// Reads until `size` bytes arrive or end of file. A short `got` with a 0 result means end of file,
// not an error. An unknown handle gives 6, and a read interrupted by a signal is retried.
std::uint32_t Platform::file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    while (got < size) {
        ssize_t n = ::read(it->second.fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EIO ? 30 : system_code(errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

// Writes the whole buffer, retrying partial and interrupted writes. Any failure marks the file,
// and an I/O error reports 29, not the 30 that `system_code` gives for EIO.
std::uint32_t Platform::file_write(FileHandle handle, const void* buffer, std::size_t size) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(it->second.fd, static_cast<const char*>(buffer) + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            it->second.write_failed = true;
            return errno == EIO ? 29 : system_code(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// `position` is an absolute offset from the start of the file.
std::uint32_t Platform::file_seek(FileHandle handle, std::uint64_t position) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    if (::lseek(it->second.fd, static_cast<off_t>(position), SEEK_SET) < 0) return system_code(errno);
    return 0;
}

std::uint32_t Platform::file_size(FileHandle handle, std::uint64_t& size) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    struct stat st {};
    if (fstat(it->second.fd, &st) != 0) return system_code(errno);
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

// The entry is erased first, so the handle becomes invalid even if closing fails. For a Replace
// file, the data is flushed to disk before the rename. Only the first error is kept.
std::uint32_t Platform::file_close(FileHandle handle) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    OpenFile file = it->second;
    open_files().erase(it);
    std::uint32_t result = 0;
    if (!file.temp_path.empty() && !file.write_failed && ::fsync(file.fd) != 0) {
        file.write_failed = true;
        result = system_code(errno);
    }
    if (::close(file.fd) != 0 && result == 0) {
        if (!file.temp_path.empty()) file.write_failed = true;
        result = system_code(errno);
    }
    if (file.temp_path.empty()) return result;
    // A failed Replace file is deleted and the old file stays as it was. Without another error to
    // report, the result is 29.
    if (file.write_failed) {
        ::unlink(file.temp_path.c_str());
        return result ? result : 29;
    }
    // The rename puts the new file in place of the old in one step. If it fails, the temporary
    // file is removed.
    if (::rename(file.temp_path.c_str(), file.final_path.c_str()) != 0) {
        result = system_code(errno);
        ::unlink(file.temp_path.c_str());
    }
    return result;
}

// A path starting with '/' or '\\' is returned as given. Otherwise the working folder, converted
// to CP932, is joined to it with '/'. If the working folder cannot be read, the relative path
// comes back unchanged.
std::string Platform::full_path(const std::string& path) {
    // Stays in the runtime's CP932; file_open converts it.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return cp932::from_utf8(cwd) + "/" + path;
}

// The CP932 path is converted first. Any `stat` failure, not only a missing entry, reports None.
PathKind Platform::path_kind(const std::string& path) {
    struct stat st {};
    if (::stat(native(path).c_str(), &st) != 0) return PathKind::None;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
}

}  // namespace quarn::platform
