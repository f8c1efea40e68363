// The window's own settings file: reading it strictly, and writing it whole (a crash or a
// full disk leaves the old file or the new one).
#include "platform/sdl/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <sstream>

#include "platform/common/file_writes.h"
#include "platform/posix/user_folders.h"

namespace quarn::platform::sdl {
namespace {

// A larger file is rejected rather than read.
constexpr std::size_t kLargestFile_bytes = 4096;
// Scales from 1 to 16 are accepted.
constexpr int kLargestScale = 16;

// std::from_chars rejects leading spaces, a '+', empty text and values out of int range, and the
// end check rejects trailing text. So "2 " and "" both give nullopt.
std::optional<int> whole_number(std::string_view text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace

std::string window_settings_file() { return posix::settings_folder() + "/window.conf"; }

std::optional<WindowSettings> read_window_settings(const std::string& path) {
    // Non-blocking for the open only: a FIFO at the path must not hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // A missing or unopenable file means no settings.
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    // Only a regular file within the limit is read. Anything else leaves the text empty, which is
    // rejected below.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kLargestFile_bytes) {
        // Asking for one byte past the limit catches a file that grew after fstat: reading 4097
        // bytes is rejected.
        text.resize(kLargestFile_bytes + 1);
        const ssize_t n = ::read(fd, text.data(), text.size());
        // A failed read (-1) leaves the text empty.
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    if (text.empty() || text.size() > kLargestFile_bytes) return std::nullopt;

    std::optional<int> scale;
    std::optional<bool> fullscreen;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string_view key = std::string_view(line).substr(0, equals);
        const std::optional<int> value = whole_number(std::string_view(line).substr(equals + 1));
        if (!value) return std::nullopt;
        // Each key may appear once with a value in range. A second "scale", "scale=17",
        // "fullscreen=2" or an unknown key rejects the whole file.
        if (key == "scale" && !scale && *value >= 1 && *value <= kLargestScale) {
            scale = *value;
        } else if (key == "fullscreen" && !fullscreen && (*value == 0 || *value == 1)) {
            fullscreen = *value == 1;
        } else {
            return std::nullopt;
        }
    }
    // Both keys are required.
    if (!scale || !fullscreen) return std::nullopt;
    return WindowSettings{*scale, *fullscreen};
}

bool write_window_settings(const std::string& path, const WindowSettings& settings) {
    // The folder is created owner-only (0700) before the file is written.
    make_folders(folder_of(path), 0700);
    // The layout matches what read_window_settings accepts: a # line, then scale= and fullscreen=
    // with 0 or 1.
    const std::string text = "# The QUARN window of the last run; quarn --scale N overrides the scale.\n"
                              "scale=" + std::to_string(settings.scale) + "\n" +
                              "fullscreen=" + (settings.fullscreen ? "1" : "0") + "\n";
    return replace_file(path, text, ".new", 0600);
}

}  // namespace quarn::platform::sdl
