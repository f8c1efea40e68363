// The sound of the real backends (window and terminal): sound commands played through
// SDL2_mixer, or silence when the machine has no sound device.
#pragma once

#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct Mix_Chunk;

namespace quarn::platform {

// SDL for sound alone, for a backend that has no SDL window: no video, and SDL leaves the
// signals to the backend. Lives longer than the Audio made under it.
class SoundOnlySdl {
public:
    SoundOnlySdl();
    ~SoundOnlySdl();
    SoundOnlySdl(const SoundOnlySdl&) = delete;
    SoundOnlySdl& operator=(const SoundOnlySdl&) = delete;
};

class Audio {
public:
    static constexpr int kChannels = 16;  // sounds that play at once; a new one beyond stops the oldest

    // When the device is opened: before the constructor returns, or on a thread of its own
    // beside what the program does next (the first call that needs it waits for it). Finding
    // that a machine has no sound can take a tenth of a second, which a window's first
    // frame need not wait for.
    enum class Opening { Now, Beside };

    // Opens the sound device (the driver SDL picks, or SDL_AUDIODRIVER). When none can be
    // opened, says so once on stderr and stays silent: every valid play then answers
    // NoAudioDevice.
    explicit Audio(Opening opening = Opening::Now);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    bool is_open();

    // Fades out what still plays, so that a sound cut at the end does not click; returns
    // when it is silent. The device stays open.
    void fade_out();

    // Answers a sound command; a valid play starts the file on a free channel and returns.
    SoundResult command(const std::string& command);

    // The files on the channels that play now, by channel (for tests).
    std::vector<std::string> playing();

private:
    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        std::uint64_t file_size = 0;
        std::int64_t modified_ns = 0;
    };

    void wait_for_device();
    void settle(const std::string& failure);
    Mix_Chunk* load(const std::string& path, std::uint64_t file_size, std::int64_t modified_ns);
    int free_channel() const;

    std::future<std::string> probe_;  // while the device is being opened beside: why it failed, or ""
    bool open_ = false;
    std::map<std::string, Loaded> loaded_;          // by path: each file is decoded once
    std::vector<std::uint64_t> started_;            // by channel: the order its sound started in
    std::uint64_t plays_ = 0;
};

}  // namespace quarn::platform
