// The player's folders from the XDG variables and the home folder, and the installed data
// found from where the running program lies.
#include "platform/posix/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace quarn::platform::posix {
namespace {

std::string home() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

// An XDG base folder: the variable when it is set, else its default below the home folder.
std::string base_folder(const char* variable, const char* below_home) {
    if (const char* value = std::getenv(variable); value && *value) return value;
    return home() + "/" + below_home;
}

}  // namespace

std::string settings_folder() {
    if (const char* dir = std::getenv("QUARN_REGISTRY_DIR"); dir && *dir) return dir;
    return base_folder("XDG_CONFIG_HOME", ".config") + "/quarn";
}

std::string own_data_folder() { return base_folder("XDG_DATA_HOME", ".local/share") + "/quarn/data"; }

std::string installed_data_folder() {
    // <prefix>/bin/quarn finds <prefix>/share/quarn/data, so that a copy installed under any
    // prefix finds its own data; else the folder of the prefix the build was made for.
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, static_cast<std::size_t>(n > 0 ? n : 0));
    for (int up = 0; up < 2 && !path.empty(); ++up) {
        const std::size_t slash = path.rfind('/');
        path.resize(slash == std::string::npos ? 0 : slash);
    }
    if (!path.empty()) {
        path += "/share/quarn/data";
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return path;
    }
    return QUARN_INSTALLED_DATA;
}

}  // namespace quarn::platform::posix
