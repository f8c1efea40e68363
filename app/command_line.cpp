// Parsing of quarn's options.
#include "app/command_line.h"

#include <charconv>

#include "platform/headless/script.h"

namespace quarn {

const char* usage_text() {
    return "usage: quarn [--scale N] [--font FILE]\n"
           "       quarn --terminal\n"
           "       quarn --headless --script FILE [--dump-dir DIR] [--start \"YYYY-MM-DD HH:MM:SS.mmm\"]\n"
           "             [--sound-log FILE]\n";
}

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    bool dump_dir_given = false, start_given = false, sound_log_given = false, scale_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--terminal") {
            cl.terminal = true;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--dump-dir") {
            if (!value(cl.dump_dir)) return std::nullopt;
            dump_dir_given = true;
        } else if (a == "--start") {
            if (!value(cl.start)) return std::nullopt;
            if (!platform::parse_start_time(cl.start)) {
                error = "--start wants \"YYYY-MM-DD HH:MM:SS.mmm\", not \"" + cl.start + "\"";
                return std::nullopt;
            }
            start_given = true;
        } else if (a == "--sound-log") {
            if (!value(cl.sound_log)) return std::nullopt;
            sound_log_given = true;
        } else if (a == "--scale") {
            std::string text;
            if (!value(text)) return std::nullopt;
            int n = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 16) {
                error = "--scale wants a whole number from 1 to 16, not \"" + text + "\"";
                return std::nullopt;
            }
            cl.scale = n;
            scale_given = true;
        } else if (a == "--font") {
            if (!value(cl.font)) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    if (cl.headless && cl.script.empty()) {
        error = "--headless needs --script FILE";
        return std::nullopt;
    }
    if (!cl.headless && (!cl.script.empty() || dump_dir_given || start_given || sound_log_given)) {
        error = "--script, --dump-dir, --start and --sound-log belong to --headless";
        return std::nullopt;
    }
    if (cl.terminal && (cl.headless || scale_given || !cl.font.empty())) {
        error = "--terminal goes with none of --headless, --scale and --font";
        return std::nullopt;
    }
    if (cl.headless && scale_given) {
        error = "--scale has no meaning with --headless";
        return std::nullopt;
    }
    return cl;
}

}  // namespace quarn
