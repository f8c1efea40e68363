// The command line of quarn: window mode by default, play in a terminal, the scripted
// headless mode for tests, and recording and replaying a play.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarn {

struct CommandLine {
    bool headless = false;
    bool terminal = false;  // play inside the terminal quarn runs in
    std::string script;
    std::string dump_dir = ".";
    std::string start;      // "YYYY-MM-DD HH:MM:SS.mmm"; empty: the default start time
    std::string sound_log;
    int scale = 0;          // window scale; 0 = the largest that fits
    std::string font;       // empty: the installed Unifont
    std::string record;     // write the play to this file at its end
    std::string replay;     // play this recording again
    bool help = false;
    bool version = false;
};

// Nothing, with `error` set, when the arguments are not understood.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error);

// The forms of the command line, for a mistake in it.
const char* usage_text();

// --help: the forms, each option, the keys and where the files go.
std::string help_text();

}  // namespace quarn
