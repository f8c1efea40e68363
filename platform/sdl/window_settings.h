// The window's own settings kept from one run to the next: its whole-number scale and
// whether it was fullscreen, in a small text file beside the runtime's settings.
#pragma once

#include <optional>
#include <string>

namespace quarn::platform::sdl {

struct WindowSettings {
    int scale = 2;            // 1 to 16 times the grid
    bool fullscreen = false;
    bool operator==(const WindowSettings&) const = default;
};

// The settings file: window.conf in the settings folder (posix/user_folders.h).
std::string window_settings_file();

// The settings in `path`; nothing when there is no file, or it is not a regular file, or
// anything in it is not as write_window_settings writes it (a damaged file reads as absent).
std::optional<WindowSettings> read_window_settings(const std::string& path);

// Writes the settings whole or not at all: a temporary file beside `path`, then renamed
// over it. Makes the folder when it is missing. False when the file could not be written.
bool write_window_settings(const std::string& path, const WindowSettings& settings);

}  // namespace quarn::platform::sdl
