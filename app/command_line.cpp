// Parsing of quarn's options.
#include "app/command_line.h"

#include <charconv>

#include "platform/headless/script.h"

namespace quarn {

// The forms line up with the checks at the end of parse_command_line: --terminal takes only
// --record or --replay, and --headless needs exactly one of --script and --replay.
const char* usage_text() {
    return "usage: quarn [--scale N] [--font FILE] [--record FILE | --replay FILE]\n"
           "       quarn --terminal [--record FILE | --replay FILE]\n"
           "       quarn --headless --script FILE [--dump-dir DIR] [--start \"YYYY-MM-DD HH:MM:SS.mmm\"]\n"
           "             [--sound-log FILE] [--record FILE]\n"
           "       quarn --headless --replay FILE [--dump-dir DIR]\n"
           "       quarn --help | --version\n";
}

// Builds the help by appending to usage_text, so --help always starts with the same forms that a
// usage error prints.
std::string help_text() {
    return std::string(usage_text()) +
           "\n"
           "QUARN, a falling-digit puzzle game: a landed piece clears itself and its neighbours\n"
           "when their digits add up to ten. Without options it plays in a window.\n"
           "\n"
           "  --scale N         the window at N times 640 x 384 (1-16); without it, the scale\n"
           "                    of the last run, or the largest that fits the screen\n"
           "  --font FILE       draw the text with this GNU Unifont .hex file\n"
           "  --terminal        play inside this terminal (UTF-8, at least 80 x 24)\n"
           "  --headless        play on a virtual clock without a display, by a script:\n"
           "  --script FILE     one command a line: wait MS, key NAME, type TEXT, dump NAME, close\n"
           "  --dump-dir DIR    where dumps go (.txt, .col, .png; default: the current folder)\n"
           "  --start TIME      the virtual clock's start, \"YYYY-MM-DD HH:MM:SS.mmm\"\n"
           "  --sound-log FILE  write every sound command of the run to FILE\n"
           "  --record FILE     write the play to FILE when it ends, to be replayed exactly\n"
           "  --replay FILE     play a recording again: in the window at its own speed (the\n"
           "                    save file is a scratch copy), or with --headless at once, the\n"
           "                    last screen dumped as final.txt, .col, .png and the save file\n"
           "                    left in DIR/data\n"
           "  -h, --help        show this help\n"
           "  --version         show the version\n"
           "\n"
           "Keys in play: Left/Right move the piece, Down drops it, Space turns a falling\n"
           "piece round and its digit into its complement to ten, P pauses, Esc leaves the\n"
           "stage. Menus: the digit of an item. Window: F1 shows the keys and the rules\n"
           "(any key closes them; the game waits), Alt+Enter or F11 for fullscreen;\n"
           "Ctrl+C stops the program.\n"
           "\n"
           "Files: started where data/ holds the game's files, quarn plays from there; else\n"
           "it reads the installed stages and sounds and keeps the save file in\n"
           "$XDG_DATA_HOME/quarn/data (~/.local/share/quarn/data), where a stage file of\n"
           "your own is read first. Settings: $XDG_CONFIG_HOME/quarn (~/.config/quarn).\n"
           "More in the manual: man quarn\n";
}

// Reads the arguments from left to right. Each option sets one field, and an option with a value
// takes the next argument as that value. After the loop, the combinations are checked in a fixed
// order, and the first one that fails sets `error` and returns nothing. Since the checks come
// after the loop, the order of the options does not matter. Giving an option twice keeps its last
// value, so {"--scale", "2", "--scale", "3"} yields 3.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    // dump_dir defaults to ".", so its value cannot show whether the option was given. These flags
    // keep that for the checks after the loop.
    bool dump_dir_given = false, start_given = false, sound_log_given = false, scale_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances `i` past the value so the loop does not read it as an option. The value is
        // taken as it is, even when it starts with "--": {"--script", "--headless"} names a script
        // "--headless". At the end of the list, {"--record"} fails with "option --record needs a
        // value".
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
            // Only the validity of the time is checked here; the text is stored as given and
            // parsed again when the headless backend is set up. For example, "2011-02-30
            // 00:00:00.000" is refused, while the leap day "2012-02-29 23:59:59.999" is kept.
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
            // The whole text must be consumed. "2x" stops at 'x', so `end` falls short and the
            // value is refused. An empty text, a leading space or a '+' gives an error code from
            // from_chars. A number too large for int gives result_out_of_range. "0" parses but
            // fails the range 1 to 16.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 16) {
                error = "--scale wants a whole number from 1 to 16, not \"" + text + "\"";
                return std::nullopt;
            }
            cl.scale = n;
            scale_given = true;
        } else if (a == "--font") {
            if (!value(cl.font)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(cl.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(cl.replay)) return std::nullopt;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--version") {
            cl.version = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // A recording and a replay are exclusive in every mode, the window included.
    if (!cl.record.empty() && !cl.replay.empty()) {
        error = "--record and --replay go one at a time";
        return std::nullopt;
    }
    // The two sides are equal when both are empty or both are given, so exactly one of the two is
    // required. {"--headless"} alone fails, and so do --script and --replay together.
    if (cl.headless && cl.script.empty() == cl.replay.empty()) {
        error = "--headless needs --script FILE or --replay FILE";
        return std::nullopt;
    }
    // This also refuses {"--replay", "r.qrp", "--dump-dir", "out"}, because dumps exist only in
    // headless runs.
    if (!cl.headless && (!cl.script.empty() || dump_dir_given || start_given || sound_log_given)) {
        error = "--script, --dump-dir, --start and --sound-log belong to --headless";
        return std::nullopt;
    }
    // A replay's clock and sounds are the recording's.
    if (!cl.replay.empty() && (start_given || sound_log_given)) {
        error = "--start and --sound-log have no meaning with --replay";
        return std::nullopt;
    }
    // --headless is refused here before the next check, so {"--terminal", "--headless",
    // "--script", "s.txt"} gets this message.
    if (cl.terminal && (cl.headless || scale_given || !cl.font.empty())) {
        error = "--terminal goes with none of --headless, --scale and --font";
        return std::nullopt;
    }
    if (cl.headless && scale_given) {
        error = "--scale has no meaning with --headless";
        return std::nullopt;
    }
    // --help and --version are not exempt from the checks above: {"--headless", "--help"} still
    // fails, because it has no script.
    return cl;
}

}  // namespace quarn
