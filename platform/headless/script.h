// The scripted player's commands, parsed from a script file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/platform.h"

namespace quarn::platform {

struct ScriptCommand {
    enum class Kind { Key, Type, Dump, Close };
    Kind kind = Kind::Key;
    std::uint64_t at_ms = 0;        // the script's time when the command happens
    std::vector<Event> events;      // Key and Type: the events the command sends, in order
    std::string name;               // Dump: the file name without extension
    int line = 0;                   // line in the script file
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// What a script may be: a regular file of at most this many bytes, each wait at most this
// many milliseconds (24 virtual hours).
inline constexpr std::uint64_t kMaxScriptBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxWaitMs = 86'400'000;

// Reads the script file into `text`. Nothing but a regular readable file of at most
// kMaxScriptBytes is taken (a folder, a FIFO or /dev/zero would read as empty, block or
// grow without end); otherwise returns false and sets `error` to the reason.
bool read_script_file(const std::string& path, std::string& text, std::string& error);

// Parses a script; on a malformed line returns nothing and sets `error` to a message that
// names the line ("line 3: unknown key name 'Foo'").
std::optional<Script> parse_script(const std::string& text, std::string& error);

// Parses "YYYY-MM-DD HH:MM:SS.mmm"; nothing when malformed.
std::optional<LocalTime> parse_start_time(const std::string& text);

}  // namespace quarn::platform
