// Sound through SDL2_mixer: the device, loaded files and channels.
#include "platform/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/common/sound_commands.h"

namespace quarn::platform {
namespace {

constexpr int kRate_hz = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunk_frames = 1024;  // about 23 ms from a play to the speaker
constexpr int kFadeAtClose_ms = 40;  // a sound cut at the end fades instead of clicking

// The sound library SDL tries on Linux writes a dozen lines of its own to stderr when it
// finds no card; our one note says it all. Its error hook is set through the library SDL
// itself loads (same soname, same hook), so nothing links against it and nothing else's
// stderr is touched: the device may be opened beside the program's start-up.
void say_nothing(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa_messages() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* library = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return;  // no ALSA here: nothing to silence
    auto set_handler = reinterpret_cast<int (*)(Handler)>(::dlsym(library, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) set_handler(say_nothing);
    // The library stays loaded: SDL loads it again by name and gets this copy and its hook.
}

// Opens SDL's audio and the mixer on it; "" or why not. A failed open gives the audio
// subsystem back, which waits for SDL's device-watching thread (up to 100 ms with ALSA).
std::string open_device() {
    silence_alsa_messages();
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

Audio::Audio(Opening opening) : started_(kChannels, 0) {
    if (opening == Opening::Beside) {
        probe_ = std::async(std::launch::async, [] {
            std::string why = open_device();
            SDL_TLSCleanup();  // SDL's error text of this thread: SDL frees it only for its own threads
            return why;
        });
        return;
    }
    settle(open_device());
}

void Audio::settle(const std::string& failure) {
    if (!failure.empty()) {
        std::fprintf(stderr, "quarn: no sound (%s); playing on without it\n", failure.c_str());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

void Audio::wait_for_device() {
    if (probe_.valid()) settle(probe_.get());
}

bool Audio::is_open() {
    wait_for_device();
    return open_;
}

void Audio::fade_out() {
    wait_for_device();
    if (!open_ || Mix_Playing(-1) == 0) return;
    Mix_FadeOutChannel(-1, kFadeAtClose_ms);
    SDL_Delay(kFadeAtClose_ms + 10);
}

Audio::~Audio() {
    wait_for_device();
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
    wait_for_device();
    if (!open_) return {SoundCode::NoAudioDevice, {}};

    Mix_Chunk* chunk = load(play.path, play.file_size, play.modified_ns);
    if (chunk == nullptr) return {SoundCode::PlaybackFailed, {}};
    const int channel = Mix_PlayChannel(free_channel(), chunk, 0);
    if (channel < 0) return {SoundCode::PlaybackFailed, {}};
    started_[static_cast<std::size_t>(channel)] = ++plays_;
    return {};
}

std::vector<std::string> Audio::playing() {
    std::vector<std::string> files;
    if (!is_open()) return files;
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
