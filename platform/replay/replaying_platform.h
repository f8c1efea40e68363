// A platform that answers the program from a recording (recording_platform.h), so that the
// recorded play happens again: on a window at the recorded speed, or headless at once.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/platform.h"
#include "platform/replay/recording.h"

namespace quarn::platform::replay {

struct ReplayOptions {
    // Keep to the recorded clock, sleeping in the inner platform's event wait (a window or
    // a terminal); otherwise every answer comes at once.
    bool real_speed = false;
    // Keep a whole copy of the last screen shown, pixels included (for a final .png dump);
    // otherwise its text planes only.
    bool keep_pixels = false;
};

// Thrown out of a call of the program when the replay cannot follow its recording: the
// program asked for another call than the recording holds there, or this machine's files
// answer otherwise than the recorded ones. Not a std::exception, so that the runtime lets
// it through as it does no fault of the program's.
struct ReplayStopped {
    std::string message;
};

class ReplayingPlatform final : public Platform {
public:
    // The recording's player files are taken to be in place already (the caller puts them
    // in the folder the replay writes to); one it found missing reads as missing here until
    // the play makes it, whatever the inner platform's folders hold.
    ReplayingPlatform(Recording recording, Platform& inner, ReplayOptions options);

    // After the program ended: what differs from the recording's end (calls left over, the
    // last screen, the player's files), one line each; empty when the replay ended as the
    // play did or the viewer closed the window.
    std::string check_end();

    // The last screen the program showed within the recording (after its end, nothing more
    // is kept). Empty cells before the first one.
    const ScreenImage& final_screen() const { return last_screen_; }
    bool screen_shown() const { return shown_; }

    // Whoever watched the replay closed the window (or pressed Ctrl+C) before it was over.
    bool closed_by_viewer() const { return closed_by_viewer_; }

    std::string open_window(const std::string& title) override { return inner_.open_window(title); }
    std::optional<Event> poll_event() override;
    std::optional<Event> wait_event(std::int64_t timeout_us) override;
    bool wait_input(std::int64_t timeout_us) override;
    void present(const ScreenImage& screen, bool urgent) override;
    const CellFont* cell_font() override { return inner_.cell_font(); }
    LocalTime local_time() override;
    std::uint64_t monotonic_us() override;
    void sleep_ms(std::uint32_t ms) override;
    void sleep_us(std::uint64_t us) override;
    void beep() override { inner_.beep(); }
    void message_box(const std::string& title_cp932, const std::string& text_cp932, MessageIcon icon) override {
        inner_.message_box(title_cp932, text_cp932, icon);
    }
    SoundResult sound_command(const std::string& command) override;
    std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name) override;
    bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value) override;
    std::uint32_t file_open(const std::string& path, FileAccess access, FileCreate create,
                            FileHandle& handle) override;
    std::uint32_t file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) override;
    std::uint32_t file_write(FileHandle handle, const void* buffer, std::size_t size) override {
        return inner_.file_write(handle, buffer, size);
    }
    std::uint32_t file_seek(FileHandle handle, std::uint64_t position) override {
        return inner_.file_seek(handle, position);
    }
    std::uint32_t file_size(FileHandle handle, std::uint64_t& size) override;
    std::uint32_t file_close(FileHandle handle) override;
    std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) override;
    std::string full_path(const std::string& path) override;
    PathKind path_kind(const std::string& path) override;
    std::optional<std::string> library_message(const std::string& library_path, int number) override;

private:
    // A sleep of either unit: kept to the recorded clock.
    void sleep(CallKind kind, std::int64_t amount);
    // The recorded call the program's `asked` call must be; nullptr once the replay is over
    // (the recording ran out, the viewer closed the window, it stopped), when the inner
    // platform answers. Throws ReplayStopped when the program asks for another call.
    const Call* next(const Call& asked);
    void advance();
    [[noreturn]] void stop(const std::string& why);
    [[noreturn]] void differs(const std::string& file, const std::string& what, std::uint64_t recorded,
                              std::uint64_t here);
    // The recording ran out while the program still runs.
    void ran_out();
    // Waits, taking the window's events, until `at_us` after the start; at real speed only.
    void pace(std::uint64_t at_us);
    void take_viewer_event(const std::optional<Event>& event);
    // What an event call gets once the replay is over: a close, so that the program ends.
    std::optional<Event> over_event() { return Event::close(); }
    bool missing(const std::string& name) const { return missing_.contains(name); }

    Recording recording_;
    Platform& inner_;
    ReplayOptions options_;
    std::size_t next_ = 0;
    std::uint64_t polls_taken_ = 0;  // of the current run of empty polls
    bool over_ = false;
    bool ran_out_ = false;
    bool stopped_ = false;
    bool closed_by_viewer_ = false;
    std::uint64_t start_us_ = 0;     // the inner clock when the replay began
    std::uint64_t last_clock_ = 0;   // the last recorded clock reading answered
    std::uint64_t over_at_us_ = 0;   // the inner clock when the replay was over
    std::set<std::string> missing_;  // the player's files the recording found missing, not made yet
    FileNames names_;
    std::unordered_map<FileHandle, std::string> handles_;
    ScreenImage last_screen_;
    const ScreenImage* showing_ = nullptr;  // the program's own screen, while it runs
    std::uint64_t last_version_ = 0;
    bool shown_ = false;
};

}  // namespace quarn::platform::replay
