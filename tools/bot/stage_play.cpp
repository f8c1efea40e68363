// One play of one stage: the scratch folder, the game on the bot's platform, the script.
#include "tools/bot/stage_play.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "game/program.h"
#include "platform/headless/script.h"
#include "platform/replay/recording_platform.h"
#include "runtime/core/program.h"
#include "tools/bot/bot_platform.h"

namespace quarn::bot {
namespace {

// A folder whose data/ links to the stages and sounds of `data_folder`; the save file the
// game writes at a clear lands in it.
std::filesystem::path make_scratch(const std::string& data_folder) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quarn-bot.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(std::string("cannot make a scratch folder: ") + std::strerror(errno));
    const std::filesystem::path scratch = pattern;
    const std::filesystem::path source = std::filesystem::absolute(data_folder);
    std::filesystem::create_directory(scratch / "data");
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        const bool stage = name.size() == 8 && name.starts_with("s") && name.ends_with(".oto");
        const bool sound = name.size() == 8 && name.starts_with("se") && name.ends_with(".wav");
        if (stage || sound) std::filesystem::create_symlink(entry.path(), scratch / "data" / name);
    }
    return scratch;
}

}  // namespace

PlayResult play_stage(const std::string& data_folder, const SearchOptions& options, platform::LocalTime start,
                      const std::string& recording) {
    const std::filesystem::path scratch = make_scratch(data_folder);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(scratch);
    SearchPlayer player(options);
    BotPlatform platform(start, player);
    std::string failure;
    if (recording.empty()) {
        start_process(platform, "quarn", game::program);
    } else {
        // The trials fork below the recorder and leave without writing; only the play that
        // was kept reaches the file, and only when it won.
        platform::replay::RecordingPlatform recorder(platform, "quarn-bot " QUARN_VERSION);
        recorder.snapshot("data/QUARN.otk");
        start_process(recorder, "quarn", game::program);
        if (player.result().won && !recorder.write(recording, failure))
            failure = "cannot write the recording " + recording + ": " + failure;
    }
    std::filesystem::current_path(here);
    std::filesystem::remove_all(scratch);
    if (!failure.empty()) throw std::runtime_error(failure);
    return player.result();
}

std::string play_script(const std::string& menu, const PlayResult& result, const std::string& dump) {
    std::string error;
    const auto script = platform::parse_script(menu, error);
    std::uint64_t at_ms = script && !script->commands.empty() ? script->commands.back().at_ms : 0;
    std::string text = menu;
    if (!text.empty() && text.back() != '\n') text += '\n';
    for (const auto& [ms, name] : result.presses) {
        if (ms > at_ms) text += "wait " + std::to_string(ms - at_ms) + "\n";
        at_ms = std::max(at_ms, ms);
        text += "key " + name + "\n";
    }
    return text + "wait 3000\ndump " + dump + "\n";
}

}  // namespace quarn::bot
