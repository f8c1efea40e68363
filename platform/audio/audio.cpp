// Sound through SDL2_mixer: the device, loaded files and channels.
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/common/sound_commands.h"

namespace quarn::platform {
namespace {

constexpr int kRate_hz = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunk_frames = 1024;  // about 23 ms from a play to the speaker
constexpr int kFadeAtClose_ms = 40;  // a sound cut at the end fades instead of clicking

// Keeps stderr quiet while it lives: the sound libraries that SDL tries in turn write
// lines of their own when they find no device, and the one note we write says it all.
class QuietStderr {
public:
    QuietStderr() : saved_(::dup(STDERR_FILENO)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

// Opens SDL's audio and the mixer on it; "" or why not.
std::string open_device() {
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    if (Mix_OpenAudio(kRate_hz, MIX_DEFAULT_FORMAT, kOutputChannels, kChunk_frames) != 0) {
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    return {};
}

}  // namespace

SoundOnlySdl::SoundOnlySdl() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }
SoundOnlySdl::~SoundOnlySdl() { SDL_Quit(); }

Audio::Audio() : started_(kChannels, 0) {
    const std::string failure = open_device();
    if (!failure.empty()) {
        std::fprintf(stderr, "quarn: no sound (%s); playing on without it\n", failure.c_str());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

void Audio::fade_out() {
    if (!open_ || Mix_Playing(-1) == 0) return;
    Mix_FadeOutChannel(-1, kFadeAtClose_ms);
    SDL_Delay(kFadeAtClose_ms + 10);
}

Audio::~Audio() {
    if (!open_) return;
    fade_out();
    Mix_HaltChannel(-1);
    for (auto& [path, loaded] : loaded_) Mix_FreeChunk(loaded.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundResult Audio::command(const std::string& command) {
    const SoundPlay play = check_sound_command(command);
    if (play.code != SoundCode::Ok) return {play.code, {}};
    if (!open_) return {SoundCode::NoAudioDevice, {}};

    Mix_Chunk* chunk = load(play.path, play.file_size, play.modified_ns);
    if (chunk == nullptr) return {SoundCode::PlaybackFailed, {}};
    const int channel = Mix_PlayChannel(free_channel(), chunk, 0);
    if (channel < 0) return {SoundCode::PlaybackFailed, {}};
    started_[static_cast<std::size_t>(channel)] = ++plays_;
    return {};
}

std::vector<std::string> Audio::playing() const {
    std::vector<std::string> files;
    if (!open_) return files;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) == 0) continue;
        const Mix_Chunk* chunk = Mix_GetChunk(channel);
        for (const auto& [path, loaded] : loaded_) {
            if (loaded.chunk == chunk) files.push_back(path);
        }
    }
    return files;
}

Mix_Chunk* Audio::load(const std::string& path, std::uint64_t file_size, std::int64_t modified_ns) {
    auto it = loaded_.find(path);
    if (it != loaded_.end()) {
        if (it->second.file_size == file_size && it->second.modified_ns == modified_ns) return it->second.chunk;
        // The file changed since it was loaded: its old sound goes (and stops where it plays).
        for (int channel = 0; channel < kChannels; ++channel) {
            if (Mix_GetChunk(channel) == it->second.chunk) Mix_HaltChannel(channel);
        }
        Mix_FreeChunk(it->second.chunk);
        loaded_.erase(it);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk != nullptr) loaded_[path] = Loaded{chunk, file_size, modified_ns};
    return chunk;
}

// A channel that plays nothing, or else the one whose sound started first.
int Audio::free_channel() const {
    int oldest = 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel) == 0) return channel;
        if (started_[static_cast<std::size_t>(channel)] < started_[static_cast<std::size_t>(oldest)]) oldest = channel;
    }
    return oldest;
}

}  // namespace quarn::platform
