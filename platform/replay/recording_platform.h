// A platform that passes every call to another one and keeps, in memory, every answer that
// crosses into the program, so that the play can be replayed exactly (replaying_platform.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/replay/recording.h"

namespace quarn::platform::replay {

class RecordingPlatform final : public Platform {
public:
    // `made_by` names the program in the recording (only said there).
    explicit RecordingPlatform(Platform& inner, std::string made_by = "quarn");

    // Keeps the player's file `name` ("data/QUARN.otk") as it is now, read through the inner
    // platform, so that a replay starts from the same bytes (or from no file); its digest at
    // the end goes into the recording too. Call before the program runs.
    void snapshot(const std::string& name);

    // The play so far in the text form, with the player's files as they are now and the
    // last screen shown; and the same read back.
    std::string text() const;
    Recording recording() const;

    // Writes the recording to `path` (through a temporary file and a rename); false, with
    // the reason, when it cannot. Nothing is ever written but by this call.
    bool write(const std::string& path, std::string& error) const;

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
    std::uint32_t file_close(FileHandle handle) override { return inner_.file_close(handle); }
    std::uint32_t file_set_aside(const std::string& path, std::string& moved_to) override;
    std::string full_path(const std::string& path) override;
    PathKind path_kind(const std::string& path) override;
    std::optional<std::string> library_message(const std::string& library_path, int number) override;

private:
    std::uint64_t since_origin_us() { return inner_.monotonic_us() - head_.origin_us; }
    // Keeps a call: as its line of text, which is a tenth of its size as a Call, so that an
    // hour's play stays some tens of MB.
    void add(const Call& call);
    void flush_polls();
    static Call of(CallKind kind) {
        Call c;
        c.kind = kind;
        return c;
    }

    Platform& inner_;
    Recording head_;                   // what is said before the calls; no calls in it
    std::string calls_;                // the calls so far, a line each
    std::size_t call_count_ = 0;
    std::uint64_t empty_polls_ = 0;    // the run of polls without an event not written yet
    FileNames names_;
    ScreenImage last_screen_;                             // its text planes only
    std::uint64_t last_version_ = 0;
    bool shown_ = false;
};

}  // namespace quarn::platform::replay
