// One play of one stage by the searching player, in a scratch folder of its own.
#pragma once

#include <string>

#include "platform/platform.h"
#include "tools/bot/search.h"

namespace quarn::bot {

// Plays `options.stage` from the start time `start` (its seconds seed the game's random
// numbers) with the stages and sounds of `data_folder`, in a scratch folder made and
// removed here, so that plays side by side never share a save file. With `recording` (an
// absolute path), a won play is also written there as a recording that `quarn --replay`
// shows (docs/replay.md).
PlayResult play_stage(const std::string& data_folder, const SearchOptions& options, platform::LocalTime start,
                      const std::string& recording = "");

// The play as a headless script (README "Scripted headless mode"): the menu script the
// play began with, then the bot's presses, then a dump named `dump` 3 s after the last
// press. Run with --start at the same time, it plays the stage the same way.
std::string play_script(const std::string& menu, const PlayResult& result, const std::string& dump = "end");

}  // namespace quarn::bot
