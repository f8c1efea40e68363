// Where the game's data files are: the mapping of "data/" names and the folders of this run.
#include "platform/common/data_folders.h"

#include <sys/stat.h>


#include "platform/common/file_writes.h"

namespace quarn::platform {
namespace {

// Only names that begin with this exact prefix are mapped; because the slash is part of it,
// "database/x" does not match, and "data" or "data/" alone are handled separately.
constexpr std::string_view kDataPrefix = "data/";

// A function-local static gives one value for the whole run, made empty on first use;
// use_data_folders replaces it and data_path reads it.
std::optional<DataFolders>& folders_in_use() {
    static std::optional<DataFolders> folders;
    return folders;
}

bool exists(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, so a link whose target is gone still counts as present.
    return ::lstat(path.c_str(), &st) == 0;
}

// The part of `path` below `folder`, when `path` lies in it.
std::optional<std::string> below(const std::string& path, const std::string& folder) {
    // For folder "/a": "/a/b" passes and gives "b"; "/ab" fails the separator test; "/a/" fails
    // the size test (3 <= 2 + 1), so the folder itself never has a part below it.
    if (folder.empty() || path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/')
        return std::nullopt;
    return path.substr(folder.size() + 1);
}

}  // namespace

std::string map_data_path(const std::string& path, const DataFolders& folders, DataUse use) {
    std::string rest;
    if (path == "data" || path == "data/") {
        rest.clear();
    } else if (path.starts_with(kDataPrefix)) {
        rest = path.substr(kDataPrefix.size());
    } else if (auto installed = below(path, folders.installed); installed && use == DataUse::Write) {
        return folders.own + "/" + *installed;
    } else {
        return path;
    }
    // The bare data folder always means the player's folder, never the installed one.
    if (rest.empty()) return folders.own;
    std::string own = folders.own + "/" + rest;
    // A write never looks for existing files; a read takes the player's copy whenever it is there.
    if (use == DataUse::Write || exists(own)) return own;
    const std::string installed = folders.installed + "/" + rest;
    // When neither folder holds the name, a read gets the player's path, the same place a later
    // write would use.
    return exists(installed) ? installed : own;
}

void use_data_folders(std::optional<DataFolders> folders) { folders_in_use() = std::move(folders); }

const std::optional<DataFolders>& data_folders_in_use() { return folders_in_use(); }

std::string data_path(const std::string& path, DataUse use) {
    const auto& folders = folders_in_use();
    if (!folders) return path;
    std::string mapped = map_data_path(path, *folders, use);
    // Only a mapped path below the player's folder makes folders; an absolute or other relative
    // path creates nothing, and neither does a read.
    if (use == DataUse::Write && below(mapped, folders->own)) make_folders(folders->own, 0700);
    return mapped;
}

}  // namespace quarn::platform
