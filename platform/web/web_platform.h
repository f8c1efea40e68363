// The web backend: the game in a browser page, drawn to its canvas, keys from the page,
// the browser's clock, Web Audio, and the player's files in the browser's storage.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace quarn::platform {

// Where the page keeps its files: the stages and sounds packaged with the program (read
// only), and the folder kept in the browser's persistent storage, which holds the player's
// save file and the settings store.
inline constexpr const char* kWebPackagedData = "/quarn/data";
inline constexpr const char* kWebKeptFolder = "/home/web_user/quarn";

// Before the program starts: loads the kept folder from the browser's storage and points
// the game's data\ names and the settings store at the folders above.
void prepare_web_files();

// `font_path` names the Unifont file whose glyph table the build prepared.
std::unique_ptr<Platform> make_web_platform(const std::string& font_path);

// The program has ended with `exit_code`: the last files are kept and the page says so.
void end_web_program(Platform& platform, int exit_code);

}  // namespace quarn::platform
