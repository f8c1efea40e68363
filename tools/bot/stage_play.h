// One play of one stage by the searching player, in a scratch folder of its own.
#pragma once

#include <string>

#include "platform/platform.h"
#include "tools/bot/search.h"

namespace quarn::bot {

// Plays `options.stage` from the start time `start` (its seconds seed the game's random
// numbers) with the stages and sounds of `data_folder`, in a scratch folder made and
// removed here, so that plays side by side never share a save file.
PlayResult play_stage(const std::string& data_folder, const SearchOptions& options, platform::LocalTime start);

// The play's presses as a headless script (README "Scripted headless mode"): run with
// --start at the same time it plays the stage the same way, and ends with a dump.
std::string play_script(const PlayResult& result);

}  // namespace quarn::bot
