// The player's folders on this machine: settings under $XDG_CONFIG_HOME (~/.config), data
// under $XDG_DATA_HOME (~/.local/share), and the stages and sounds installed with the program.
#pragma once

#include <string>

namespace quarn::platform::posix {

// $XDG_CONFIG_HOME/quarn, or ~/.config/quarn; $QUARN_REGISTRY_DIR instead when that is set
// (tests keep a run's settings apart that way). The runtime's settings store and the
// window's own settings live here.
std::string settings_folder();

// $XDG_DATA_HOME/quarn/data, or ~/.local/share/quarn/data: the save file and the player's
// own stage files of an installed copy.
std::string own_data_folder();

// share/quarn/data beside the bin/ folder the running program was started from.
std::string installed_data_folder();

}  // namespace quarn::platform::posix
