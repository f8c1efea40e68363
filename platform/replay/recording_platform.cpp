// The recording platform: each call goes to the inner platform and its answer is kept.
#include "platform/replay/recording_platform.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/common/file_writes.h"
#include "platform/common/screen_text.h"
#include "platform/replay/player_files.h"

namespace quarn::platform::replay {

// The clock and local time read here go to inner_ directly, so they are kept as the recording's
// head and not as calls; every later at_us is measured from this origin_us by since_origin_us.
RecordingPlatform::RecordingPlatform(Platform& inner, std::string made_by) : inner_(inner) {
    head_.made_by = std::move(made_by);
    head_.origin_us = inner_.monotonic_us();
    head_.started = inner_.local_time();
}

// The file is read through inner_, not through this platform, so taking the snapshot adds no Open,
// Size or Read calls. When read_whole_file gives nothing, the snapshot says the file was not there
// and holds no bytes.
void RecordingPlatform::snapshot(const std::string& name) {
    FileSnapshot f;
    f.name = normal_name(name);
    if (auto bytes = read_whole_file(inner_, name)) {
        f.present = true;
        f.bytes = std::move(*bytes);
    }
    head_.files.push_back(std::move(f));
}

// Works on a copy of head_, so it can stay const and be called more than once; the end digests are
// read from the files at the time of the call. A pending run of empty polls is not flushed but
// written as one more Poll line after calls_ and counted in the "calls" line: with call_count_ 40
// and empty_polls_ 3 it writes "calls 41", and the last call line is a poll with repeat 3.
std::string RecordingPlatform::text() const {
    Recording head = head_;
    // With nothing presented, final_screen stays empty.
    if (shown_) head.final_screen = screen_text(last_screen_);
    for (const FileSnapshot& f : head_.files) head.end_files.push_back(digest_of(f.name, read_whole_file(inner_, f.name)));
    std::string out = format_head(head);
    std::string polls;
    if (empty_polls_ > 0) {
        Call c = of(CallKind::Poll);
        c.repeat = empty_polls_;
        polls = format_call(c) + "\n";
    }
    out += "calls " + std::to_string(call_count_ + (empty_polls_ > 0 ? 1 : 0)) + "\n";
    out += calls_;
    out += polls;
    out += "end\n";
    return out;
}

// The text form is parsed back, so the Recording holds only what the text form keeps; if parsing
// fails, an empty Recording is given and the error is dropped.
Recording RecordingPlatform::recording() const {
    std::string error;
    auto r = parse(text(), error);
    return r ? std::move(*r) : Recording{};
}

bool RecordingPlatform::write(const std::string& path, std::string& error) const {
    // errno is cleared first so that a failure which leaves errno unset gives "cannot be written"
    // rather than a reason left over from an earlier call.
    errno = 0;
    if (replace_file(path, text(), ".new", 0644)) return true;
    error = errno ? std::strerror(errno) : "cannot be written";
    return false;
}

// The counter is zeroed before add because add calls flush_polls first; left nonzero, the two
// would call each other without end.
void RecordingPlatform::flush_polls() {
    if (empty_polls_ == 0) return;
    Call c = of(CallKind::Poll);
    c.repeat = empty_polls_;
    empty_polls_ = 0;
    add(c);
}

void RecordingPlatform::add(const Call& call) {
    // The pending empty polls go out before this call, so the run stays ahead of the call that
    // ended it.
    flush_polls();
    calls_ += format_call(call);
    calls_ += '\n';
    ++call_count_;
}


std::optional<Event> RecordingPlatform::poll_event() {
    auto event = inner_.poll_event();
    if (!event) {
        // Polls without an event are only counted, so a busy loop of polling costs one line with a
        // repeat count instead of a line each; they carry no at_us.
        ++empty_polls_;
        return event;
    }
    Call c = of(CallKind::Poll);
    c.event = event;
    c.at_us = since_origin_us();
    add(c);
    return event;
}

std::optional<Event> RecordingPlatform::wait_event(std::int64_t timeout_us) {
    auto event = inner_.wait_event(timeout_us);
    Call c = of(CallKind::Wait);
    c.asked = timeout_us;
    c.event = event;
    // The clock is read after the inner wait has returned, so at_us is when the answer came, which
    // a replay at real speed waits for.
    c.at_us = since_origin_us();
    add(c);
    return event;
}

bool RecordingPlatform::wait_input(std::int64_t timeout_us) {
    const bool ready = inner_.wait_input(timeout_us);
    Call c = of(CallKind::Ready);
    c.asked = timeout_us;
    c.value = ready ? 1 : 0;
    c.at_us = since_origin_us();
    add(c);
    return ready;
}

void RecordingPlatform::present(const ScreenImage& screen, bool urgent) {
    inner_.present(screen, urgent);
    // present is passed on but not recorded as a call; only the last screen is kept, and a repeat
    // of the version already held is not copied again.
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
    Call c = of(CallKind::Time);
    c.time = t;
    add(c);
    return t;
}

std::uint64_t RecordingPlatform::monotonic_us() {
    const std::uint64_t us = inner_.monotonic_us();
    Call c = of(CallKind::Clock);
    // Kept as the raw clock value, not measured from origin_us, because this is the answer the
    // program got.
    c.value = us;
    add(c);
    return us;
}

void RecordingPlatform::sleep_ms(std::uint32_t ms) {
    inner_.sleep_ms(ms);
    Call c = of(CallKind::Sleep);
    c.asked = ms;
    c.at_us = since_origin_us();
    add(c);
}

void RecordingPlatform::sleep_us(std::uint64_t us) {
    inner_.sleep_us(us);
    Call c = of(CallKind::SleepUs);
    c.asked = static_cast<std::int64_t>(us);
    c.at_us = since_origin_us();
    add(c);
}

SoundResult RecordingPlatform::sound_command(const std::string& command) {
    SoundResult answer = inner_.sound_command(command);
    Call c = of(CallKind::Sound);
    c.text = command;
    c.sound = answer;
    add(c);
    return answer;
}

std::optional<RegistryValue> RecordingPlatform::registry_read(Hive hive, const std::string& key,
                                                              const std::string& name) {
    auto value = inner_.registry_read(hive, key, name);
    Call c = of(CallKind::RegistryRead);
    c.hive = hive;
    c.text = key;
    c.name = name;
    c.registry = value;
    add(c);
    return value;
}

bool RecordingPlatform::registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    const bool ok = inner_.registry_write(key, name, value);
    Call c = of(CallKind::RegistryWrite);
    c.text = key;
    c.name = name;
    c.written = value;
    c.value = ok ? 1 : 0;
    add(c);
    return ok;
}

std::uint32_t RecordingPlatform::file_open(const std::string& path, FileAccess access, FileCreate create,
                                           FileHandle& handle) {
    const std::uint32_t code = inner_.file_open(path, access, create, handle);
    Call c = of(CallKind::Open);
    // A path never given to full_path is recorded under its own name with "\" read as "/".
    c.text = names_.of(path);
    c.access = access;
    c.create = create;
    c.value = code;
    add(c);
    return code;
}

std::uint32_t RecordingPlatform::file_read(FileHandle handle, void* buffer, std::size_t size, std::size_t& got) {
    const std::uint32_t code = inner_.file_read(handle, buffer, size, got);
    Call c = of(CallKind::Read);
    c.asked = static_cast<std::int64_t>(size);
    c.value = code;
    c.amount = got;
    // Only a successful read hashes the bytes got; on an error the hash is of zero bytes, so
    // buffer contents the read may not have set never enter the recording.
    c.hash = hash_bytes(buffer, code == 0 ? got : 0);
    add(c);
    return code;
}

std::uint32_t RecordingPlatform::file_size(FileHandle handle, std::uint64_t& size) {
    const std::uint32_t code = inner_.file_size(handle, size);
    Call c = of(CallKind::Size);
    c.value = code;
    // On an error the size is recorded as 0 instead of whatever the out-parameter held.
    c.amount = code == 0 ? size : 0;
    add(c);
    return code;
}

std::uint32_t RecordingPlatform::file_set_aside(const std::string& path, std::string& moved_to) {
    const std::uint32_t code = inner_.file_set_aside(path, moved_to);
    Call c = of(CallKind::Aside);
    c.text = names_.of(path);
    c.value = code;
    // Only the code is kept; moved_to is passed back to the program but not recorded.
    add(c);
    return code;
}

std::string RecordingPlatform::full_path(const std::string& path) {
    // Not recorded as a call: it teaches names_ that the full path answered is the program's path,
    // so a later file_open or path_kind given that full path is recorded under the program's name.
    return names_.remember(inner_.full_path(path), path);
}

PathKind RecordingPlatform::path_kind(const std::string& path) {
    const PathKind kind = inner_.path_kind(path);
    Call c = of(CallKind::Kind);
    c.text = names_.of(path);
    c.path_kind = kind;
    add(c);
    return kind;
}

std::optional<std::string> RecordingPlatform::library_message(const std::string& library_path, int number) {
    auto text = inner_.library_message(library_path, number);
    Call c = of(CallKind::Message);
    c.text = library_path;
    c.asked = number;
    c.message = text;
    add(c);
    return text;
}

}  // namespace quarn::platform::replay
