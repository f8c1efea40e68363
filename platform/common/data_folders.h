// Where the game's data files are: its "data\..." names taken against the current folder,
// or, for an installed copy, looked up in the player's own folder and then in the installed
// stages and sounds. Chosen once at start-up; files and sounds both look names up here.
#pragma once

#include <optional>
#include <string>

namespace quarn::platform {

struct DataFolders {
    std::string own;        // the player's folder: the save file and stage files of their own; written to
    std::string installed;  // the stages and sounds installed with the program; only read
};

enum class DataUse { Read, Write };

// Where `path` (a machine path: UTF-8, "/" separators) is, given `folders`. A relative path
// in "data/" is read from the player's folder when it is there (the player's own stage file
// comes first), else from the installed folder when it is there, else it names the player's
// folder (a new save goes there). A write always goes to the player's folder, also for a
// path into the installed folder. Any other path comes back as it is.
std::string map_data_path(const std::string& path, const DataFolders& folders, DataUse use);

// The folders of this run; nothing (the default) keeps every name against the current folder.
void use_data_folders(std::optional<DataFolders> folders);
const std::optional<DataFolders>& data_folders_in_use();

// map_data_path with the folders in use. For a write into the player's folder, the folder
// is made first when it is missing (readable by the player only, as for user data).
std::string data_path(const std::string& path, DataUse use);

}  // namespace quarn::platform
