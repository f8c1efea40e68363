// Sound command strings: the words of "play PATH", the file check, and the answer of a
// backend without sound.
#include "platform/common/sound_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <unordered_map>

#include "base/cp932.h"
#include "platform/common/data_folders.h"
#include "platform/common/wave_file.h"

namespace quarn::platform {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

SoundPlay answer(SoundCode code) {
    SoundPlay play;
    play.code = code;
    return play;
}

// A path of the game (CP932, "\" separators) as the machine names it. In UTF-8 no
// character but the separator itself holds the byte of "\", so it can be replaced after
// the conversion (in CP932 it may be the second byte of a double-byte character).
std::string machine_path(std::string_view path) {
    std::string utf8 = cp932::to_utf8(path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    return utf8;
}

// The file descriptor of an open file, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// What the check of a file found, for the version of the file it looked at. A cue played
// again then costs one look at the file's status instead of opening and reading it.
struct Checked {
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modified_ns;
    std::int64_t changed_ns;
    SoundCode code;
};

std::unordered_map<std::string, Checked>& checked_files() {
    static std::unordered_map<std::string, Checked> files;
    return files;
}

std::int64_t nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

SoundPlay parse_sound_command(std::string_view command) {
    std::string_view rest = trim(command);
    const auto word_end = static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), is_blank) - rest.begin());
    if (!equals_ignoring_case(rest.substr(0, word_end), "play")) return answer(SoundCode::UnknownCommand);
    rest = trim(rest.substr(word_end));
    if (rest.empty()) return answer(SoundCode::MissingPath);

    std::string_view path;
    if (rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return answer(SoundCode::BadArguments);
        path = rest.substr(1, close - 1);
        rest = trim(rest.substr(close + 1));
        if (path.empty()) return answer(SoundCode::MissingPath);
    } else {
        const auto end = std::find_if(rest.begin(), rest.end(), is_blank);
        path = rest.substr(0, static_cast<std::size_t>(end - rest.begin()));
        rest = trim(rest.substr(path.size()));
    }
    if (!rest.empty()) return answer(SoundCode::BadArguments);

    SoundPlay play;
    play.path = machine_path(path);
    return play;
}

SoundPlay check_sound_command(std::string_view command) {
    SoundPlay play = parse_sound_command(command);
    if (play.code != SoundCode::Ok) return play;
    play.path = data_path(play.path, DataUse::Read);

    struct stat st {};
    if (::stat(play.path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return answer(SoundCode::FileNotFound);
    // Only a plain file is opened: a pipe or a device could keep the program waiting.
    if (!S_ISREG(st.st_mode)) return answer(SoundCode::NotAWaveFile);
    const Checked version{st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim), SoundCode::Ok};
    auto& checked = checked_files();
    auto known = checked.find(play.path);
    if (known == checked.end() || known->second.device != version.device || known->second.inode != version.inode ||
        known->second.size != version.size || known->second.modified_ns != version.modified_ns ||
        known->second.changed_ns != version.changed_ns) {
        const OpenFile file(play.path);
        bool readable = file.fd() >= 0;
        if (readable) {
            const auto read = [&file](std::uint64_t offset, std::span<std::uint8_t> out) {
                const ssize_t got = ::pread(file.fd(), out.data(), out.size(), static_cast<off_t>(offset));
                return got >= 0 && static_cast<std::size_t>(got) == out.size();
            };
            readable = read_wave_format(read, static_cast<std::uint64_t>(st.st_size)).has_value();
        }
        Checked found = version;
        found.code = readable ? SoundCode::Ok : SoundCode::NotAWaveFile;
        known = checked.insert_or_assign(play.path, found).first;
    }
    if (known->second.code != SoundCode::Ok) return answer(known->second.code);

    play.file_size = static_cast<std::uint64_t>(st.st_size);
    play.modified_ns = version.modified_ns;
    return play;
}

}  // namespace quarn::platform
