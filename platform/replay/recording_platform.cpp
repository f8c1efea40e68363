// The recording platform: each call goes to the inner platform and its answer is kept.
#include "platform/replay/recording_platform.h"

#include <utility>

#include "platform/common/screen_text.h"
#include "platform/replay/player_files.h"

namespace quarn::platform::replay {

RecordingPlatform::RecordingPlatform(Platform& inner, std::string made_by) : inner_(inner) {
    recording_.made_by = std::move(made_by);
    recording_.origin_us = inner_.monotonic_us();
    recording_.started = inner_.local_time();
}

void RecordingPlatform::snapshot(const std::string& name) {
    FileSnapshot f;
    f.name = normal_name(name);
    if (auto bytes = read_whole_file(inner_, name)) {
        f.present = true;
        f.bytes = std::move(*bytes);
    }
    recording_.files.push_back(std::move(f));
}

Recording RecordingPlatform::recording() const {
    Recording r = recording_;
    if (shown_) r.final_screen = screen_text(last_screen_);
    for (const FileSnapshot& f : recording_.files) r.end_files.push_back(digest_of(f.name, read_whole_file(inner_, f.name)));
    return r;
}

bool RecordingPlatform::write(const std::string& path, std::string& error) const {
    return write_recording_file(path, recording(), error);
}

Call& RecordingPlatform::add(CallKind kind) {
    Call& c = recording_.calls.emplace_back();
    c.kind = kind;
    return c;
}

std::string RecordingPlatform::name_of(const std::string& path) const {
    auto it = names_.find(path);
    return it != names_.end() ? it->second : normal_name(path);
}

std::optional<Event> RecordingPlatform::poll_event() {
    auto event = inner_.poll_event();
    auto& calls = recording_.calls;
    if (!event && !calls.empty() && calls.back().kind == CallKind::Poll && !calls.back().event) {
        ++calls.back().repeat;
        return event;
    }
    Call& c = add(CallKind::Poll);
    c.event = event;
    if (event) c.at_us = since_origin_us();
    return event;
}

std::optional<Event> RecordingPlatform::wait_event(std::int64_t timeout_us) {
    auto event = inner_.wait_event(timeout_us);
    Call& c = add(CallKind::Wait);
    c.asked = timeout_us;
    c.event = event;
    c.at_us = since_origin_us();
    return event;
}

void RecordingPlatform::present(const ScreenImage& screen, bool urgent) {
    inner_.present(screen, urgent);
    if (shown_ && screen.version == last_version_) return;
    // The text planes are all the end of a play is checked by; the pixels stay with the program.
    last_screen_.columns = screen.columns;
    last_screen_.rows = screen.rows;
    last_screen_.cells = screen.cells;
    last_version_ = screen.version;
    shown_ = true;
}

LocalTime RecordingPlatform::local_time() {
    const LocalTime t = inner_.local_time();
    add(CallKind::Time).time = t;
    return t;
}

std::uint64_t RecordingPlatform::monotonic_us() {
    const std::uint64_t us = inner_.monotonic_us();
    add(CallKind::Clock).value = us;
    return us;
}

void RecordingPlatform::sleep_ms(std::uint32_t ms) {
    inner_.sleep_ms(ms);
    Call& c = add(CallKind::Sleep);
    c.asked = ms;
    c.at_us = since_origin_us();
}

SoundResult RecordingPlatform::sound_command(const std::string& command) {
    SoundResult answer = inner_.sound_command(command);
    Call& c = add(CallKind::Sound);
    c.text = command;
    c.sound = answer;
    return answer;
}

std::optional<RegistryValue> RecordingPlatform::registry_read(Hive hive, const std::string& key,
                                                              const std::string& name) {
    auto value = inner_.registry_read(hive, key, name);
    Call& c = add(CallKind::RegistryRead);
    c.hive = hive;
    c.text = key;
    c.name = name;
    c.registry = value;
    return value;
}

bool RecordingPlatform::registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    const bool ok = inner_.registry_write(key, name, value);
    Call& c = add(CallKind::RegistryWrite);
    c.text = key;
    c.name = name;
    c.written = value;
    c.value = ok ? 1 : 0;
    return ok;
}

std::uint32_t RecordingPlatform::file_open(const std::string& path, FileAccess access, FileCreate create,
                                           FileHandle& handle) {
    const std::uint32_t code = inner_.file_open(path, access, create, handle);
    Call& c = add(CallKind::Open);
    c.text = name_of(path);
    c.access = access;
    c.create = create;
    c.value = code;
    return code;
}

std::uint32_t RecordingPlatform::file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    const std::uint32_t code = inner_.file_read(handle, buffer, size, got);
    Call& c = add(CallKind::Read);
    c.asked = static_cast<std::int64_t>(size);
    c.value = code;
    c.amount = got;
    c.hash = hash_bytes(buffer, code == 0 ? got : 0);
    return code;
}

std::uint32_t RecordingPlatform::file_size(FileHandle handle, std::uint64_t& size) {
    const std::uint32_t code = inner_.file_size(handle, size);
    Call& c = add(CallKind::Size);
    c.value = code;
    c.amount = code == 0 ? size : 0;
    return code;
}

std::uint32_t RecordingPlatform::file_set_aside(const std::string& path, std::string& moved_to) {
    const std::uint32_t code = inner_.file_set_aside(path, moved_to);
    Call& c = add(CallKind::Aside);
    c.text = name_of(path);
    c.value = code;
    return code;
}

std::string RecordingPlatform::full_path(const std::string& path) {
    std::string full = inner_.full_path(path);
    names_[full] = normal_name(path);
    return full;
}

PathKind RecordingPlatform::path_kind(const std::string& path) {
    const PathKind kind = inner_.path_kind(path);
    Call& c = add(CallKind::Kind);
    c.text = name_of(path);
    c.path_kind = kind;
    return kind;
}

std::optional<std::string> RecordingPlatform::library_message(const std::string& library_path, int number) {
    auto text = inner_.library_message(library_path, number);
    Call& c = add(CallKind::Message);
    c.text = library_path;
    c.asked = number;
    c.message = text;
    return text;
}

}  // namespace quarn::platform::replay
