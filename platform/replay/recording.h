// A recorded play: every answer the machine gave the program, in order, and the player's
// files as the play found them; with its text form (docs/replay.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace quarn::platform::replay {

inline constexpr int kFormatVersion = 2;

enum class CallKind {
    Poll,           // poll_event
    Wait,           // wait_event
    Ready,          // wait_input
    Clock,          // monotonic_us
    Time,           // local_time
    Sleep,          // sleep_ms
    SleepUs,        // sleep_us
    Sound,          // sound_command
    RegistryRead,   // registry_read
    RegistryWrite,  // registry_write
    Message,        // library_message
    // The calls below are checked, not answered: a replay asks its own machine and stops
    // when the answer is not the one recorded (the replay's data differ).
    Open,           // file_open
    Size,           // file_size
    Read,           // file_read (the bytes read, as a hash)
    Kind,           // path_kind
    Aside,          // file_set_aside
};

// One call of the program and the machine's answer. Which fields count depends on `kind`.
struct Call {
    CallKind kind = CallKind::Poll;

    // The question.
    std::int64_t asked = 0;   // Wait, Ready: timeout in us; Sleep: ms; SleepUs: us; Read: bytes asked; Message: error number
    std::string text;         // Sound: command; Open, Kind, Aside: file name; registry: key; Message: library
    std::string name;         // registry: value name
    Hive hive = Hive::CurrentUser;
    RegistryValue written;    // RegistryWrite
    FileAccess access = FileAccess::Read;
    FileCreate create = FileCreate::OpenExisting;

    // The answer.
    std::optional<Event> event;           // Poll, Wait
    std::uint64_t value = 0;              // Ready: 1 or 0; Clock: us; Open, Size, Read, Aside: error code; RegistryWrite: 1 or 0
    std::uint64_t amount = 0;             // Size: bytes; Read: bytes got
    std::uint64_t hash = 0;               // Read: hash of the bytes got
    LocalTime time;                       // Time
    SoundResult sound;                    // Sound
    std::optional<RegistryValue> registry;  // RegistryRead
    std::optional<std::string> message;   // Message
    PathKind path_kind = PathKind::None;  // Kind

    // Poll without an event: how many such polls in a row.
    std::uint64_t repeat = 1;
    // Poll with an event, Wait, Ready, Sleep, SleepUs: the machine's clock when the call returned, in us
    // since the recording began (a replay at real speed keeps to it).
    std::uint64_t at_us = 0;
};

// A file of the player's as the play found it at its start: its bytes, or that it was not there.
struct FileSnapshot {
    std::string name;  // as the program names it, with "/" separators ("data/QUARN.otk")
    bool present = false;
    std::string bytes;
};

// A file of the player's as the play left it at its end.
struct FileDigest {
    std::string name;
    bool present = false;
    std::uint64_t size = 0;
    std::uint64_t hash = 0;
};

struct Recording {
    std::string made_by;          // the program and version that recorded it (only said)
    LocalTime started;            // the local time at the start (only said)
    std::uint64_t origin_us = 0;  // the machine's monotonic clock when the recording began
    std::vector<FileSnapshot> files;
    std::vector<Call> calls;
    std::string final_screen;     // the last screen shown, as the .txt dump holds it
    std::vector<FileDigest> end_files;
};

// The text form; `parse` gives nothing and says what and on which line when the text is not
// a recording of this version. `format` is `format_head`, the "calls N" line, a line of
// `format_call` for each call, and "end".
std::string format(const Recording& recording);
std::string format_head(const Recording& recording);  // the lines before the calls
std::string format_call(const Call& call);            // one line, without its line break
std::optional<Recording> parse(const std::string& text, std::string& error);

// Reads and parses the file at `path`; the error names the file's fault.
std::optional<Recording> read_recording_file(const std::string& path, std::string& error);
// Writes the text form to `path` through a temporary file and a rename; false with the
// reason when it cannot.
bool write_recording_file(const std::string& path, const Recording& recording, std::string& error);

// The 64-bit FNV-1a hash, continued from `seed`.
inline constexpr std::uint64_t kHashSeed = 14695981039346656037ull;
std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed = kHashSeed);

// A file name as recordings hold it: "\" read as "/".
std::string normal_name(const std::string& name);

// The names the program gave its files, by the full paths the machine made of them, so a
// file is recorded and checked under the program's name wherever it lies on this machine.
class FileNames {
public:
    // Notes that `full` (what full_path answered) is the program's `path`; gives `full`.
    const std::string& remember(const std::string& full, const std::string& path) {
        names_[full] = normal_name(path);
        return full;
    }
    // The program's name for `path`, else `path` itself.
    std::string of(const std::string& path) const {
        auto it = names_.find(path);
        return it != names_.end() ? it->second : normal_name(path);
    }

private:
    std::unordered_map<std::string, std::string> names_;  // full path -> the program's name
};

// What the call is, for messages: "monotonic_us", "wait_event(320000)", "file_open data/s001.oto".
std::string describe(const Call& call);

}  // namespace quarn::platform::replay
