// Making folders and replacing a small file whole; see file_writes.h.
#include "platform/common/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quarn::platform {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "a/b/c" gives "a/b", "/x" gives "/", and a bare "x" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool make_folders(const std::string& folder, unsigned mode) {
    // The search starts at index 1 so that a leading "/" does not produce an empty part: "/a/b"
    // makes "/a" and then "/a/b", while "a/b" makes "a" and then "a/b".
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        // EEXIST is accepted, so folders that already exist are passed over; an empty `folder`
        // yields only an empty part and returns true having made nothing.
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool replace_file(const std::string& path, std::string_view bytes, std::string_view temp_suffix, unsigned mode) {
    const std::string temp = path + std::string(temp_suffix);
    // A temporary file left from an earlier attempt is removed; ENOENT just means there was none.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
    // O_EXCL and O_NOFOLLOW make the open fail rather than write through anything, a link
    // included, that appeared at the temporary name after the unlink.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried; a write of zero bytes counts as a failure, so
        // the loop cannot spin forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The data reaches the disk before the rename, so the final name never points at content that
    // is not yet stored.
    ok = ok && ::fsync(fd) == 0;
    // close runs even when an earlier step failed, and a failing close also fails the whole call.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace quarn::platform
