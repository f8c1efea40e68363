// The scripted player's commands, parsed from a script file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/console/platform/events.h"
#include "runtime/console/platform/platform.h"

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

// Parses a script; on a malformed line returns nothing and sets `error` to a message that
// names the line ("line 3: unknown key name 'Foo'").
std::optional<Script> parse_script(const std::string& text, std::string& error);

// Parses "YYYY-MM-DD HH:MM:SS.mmm"; nothing when malformed.
std::optional<LocalTime> parse_start_time(const std::string& text);

}  // namespace quarn::platform
