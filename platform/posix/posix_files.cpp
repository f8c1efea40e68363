// Files through POSIX calls: errors in the numbering the runtime maps, the replace-on-close
// files that keep the old file until the new one is complete, and only regular files
// opened (a FIFO or device would hang or feed the program without end).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "platform/posix/posix_files.h"

namespace quarn::platform::posix {
namespace {

struct OpenFile {
    int fd = -1;
    std::string temp_path;    // Replace files: where the new file is written
    std::string final_path;   // and where it goes when closed
    bool write_failed = false;
};

std::map<FileHandle, OpenFile>& open_files() {
    static std::map<FileHandle, OpenFile> files;
    return files;
}

FileHandle next_handle() {
    static FileHandle next = 1;
    return next++;
}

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

// The machine path of `path` where the game's data files are looked up (for an installed
// copy: the player's folder or the installed one).
std::string located(const std::string& path, DataUse use) { return data_path(native(path), use); }

constexpr std::uint32_t kAccessDenied = 5;

// What a file read from start to end must be is a regular file: a FIFO or a device would
// hang the program or feed it without end. Opened for writing, a device (/dev/full,
// /dev/null) is taken, a FIFO or socket never.
bool openable(int fd, FileAccess access) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    return access != FileAccess::Read && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode));
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a write to `path` really goes: links followed to the file they name, which need
// not exist yet. Nothing when the links go round in a circle.
std::optional<std::string> link_target(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : folder_of(path) + "/" + target;
    }
    return std::nullopt;
}

// Makes a finished rename last through a power cut as well.
void sync_folder(const std::string& path) {
    const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// A Replace file: written as `final.new` beside the file it will replace. A save the
// player cannot write (no write bit, as a read-only attribute holds for every user) or
// that is not a regular file is refused as the system refuses a read-only file; a save
// that is a link is replaced at the place the link names, so the link stays. The new
// file is made afresh and never through a link someone left at its name.
std::uint32_t open_replacement(const std::string& path, FileHandle& handle) {
    const std::optional<std::string> target = link_target(path);
    if (!target) return system_code(ELOOP);
    OpenFile file;
    file.final_path = *target;
    file.temp_path = *target + ".new";
    mode_t mode = 0666;
    bool keep_mode = false;
    struct stat st {};
    if (::stat(file.final_path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0) return kAccessDenied;
        if (::access(file.final_path.c_str(), W_OK) != 0) return kAccessDenied;
        mode = st.st_mode & 07777;
        keep_mode = true;
    } else if (errno != ENOENT) {
        return system_code(errno);
    }
    // A new file left by a run that was killed while saving is stale: it goes first.
    if (::unlink(file.temp_path.c_str()) != 0 && errno != ENOENT) return system_code(errno);
    const int fd = ::open(file.temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return system_code(errno);
    if (keep_mode) (void)::fchmod(fd, mode);
    file.fd = fd;
    handle = next_handle();
    open_files()[handle] = file;
    return 0;
}

}  // namespace

std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create, FileHandle& handle) {
    const bool reads_only = access == FileAccess::Read && create == FileCreate::OpenExisting;
    const std::string p = located(path, reads_only ? DataUse::Read : DataUse::Write);
    if (create == FileCreate::Replace) return open_replacement(p, handle);
    int flags = access == FileAccess::Read ? O_RDONLY : access == FileAccess::Write ? O_WRONLY : O_RDWR;
    // Non-blocking for the open only: a FIFO would otherwise wait here for a partner.
    flags |= O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (create == FileCreate::CreateNew) flags |= O_CREAT | O_EXCL;
    if (create == FileCreate::OpenAlways) flags |= O_CREAT;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
    const int fd = ::open(p.c_str(), flags, 0666);
    if (fd < 0) return errno == ENXIO ? kAccessDenied : system_code(errno);
    if (!openable(fd, access)) {
        ::close(fd);
        return kAccessDenied;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OpenFile file;
    file.fd = fd;
    handle = next_handle();
    open_files()[handle] = file;
    return 0;
}

std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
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

std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size) {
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

std::uint32_t file_seek(FileHandle handle, std::uint64_t position) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    if (::lseek(it->second.fd, static_cast<off_t>(position), SEEK_SET) < 0) return system_code(errno);
    return 0;
}

std::uint32_t file_size(FileHandle handle, std::uint64_t& size) {
    auto it = open_files().find(handle);
    if (it == open_files().end()) return 6;
    struct stat st {};
    if (fstat(it->second.fd, &st) != 0) return system_code(errno);
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

std::uint32_t file_close(FileHandle handle) {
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
    if (file.write_failed) {
        ::unlink(file.temp_path.c_str());
        return result ? result : 29;
    }
    if (::rename(file.temp_path.c_str(), file.final_path.c_str()) != 0) {
        result = system_code(errno);
        ::unlink(file.temp_path.c_str());
        return result;
    }
    sync_folder(file.final_path);
    return result;
}

std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) {
    moved_to.clear();
    const std::optional<std::string> target = link_target(located(path, DataUse::Write));
    if (!target) return system_code(ELOOP);
    struct stat st {};
    if (::lstat(target->c_str(), &st) != 0) return errno == ENOENT ? 0 : system_code(errno);
    std::string aside = *target + ".damaged";
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0 || errno != ENOENT; ++n) {
        if (n > 999) return system_code(EEXIST);
        aside = *target + ".damaged." + std::to_string(n);
    }
    // link() rather than rename(): it never replaces a file that appeared meanwhile. A file
    // system without hard links gets the rename, the name having been free a moment ago.
    if (::link(target->c_str(), aside.c_str()) != 0) {
        if (errno != EPERM && errno != EOPNOTSUPP) return system_code(errno);
        if (::rename(target->c_str(), aside.c_str()) != 0) return system_code(errno);
    } else if (::unlink(target->c_str()) != 0) {
        const int err = errno;
        ::unlink(aside.c_str());
        return system_code(err);
    }
    sync_folder(aside);
    std::cerr << "quarn: " << *target << " could not be read; it is kept as " << aside
              << " and a new one is written in its place" << std::endl;
    moved_to = cp932::from_utf8(aside);
    return 0;
}

std::string full_path(const std::string& path) {
    // Stays in the runtime's CP932; file_open converts it.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return path;
    if (const std::string p = native(path), where = data_path(p, DataUse::Read); where != p)
        return cp932::from_utf8(where);
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return cp932::from_utf8(cwd) + "/" + path;
}

PathKind path_kind(const std::string& path) {
    struct stat st {};
    if (::stat(located(path, DataUse::Read).c_str(), &st) != 0) return PathKind::None;
    if (S_ISDIR(st.st_mode)) return PathKind::Directory;
    return S_ISREG(st.st_mode) ? PathKind::File : PathKind::None;
}

}  // namespace quarn::platform::posix
