// Reading the scripted player's commands and the start time of the virtual clock.
#include "platform/headless/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "base/cp932.h"
#include "platform/headless/calendar.h"

namespace quarn::platform {
namespace {

// The longest a script may run (about 31 years): far beyond any use, and small enough that
// the clock's microseconds cannot overflow.
constexpr std::uint64_t kMaxScriptMs = 1'000'000'000'000;

// A key with a name, and what pressing it sends: the key-down (when the key has one that
// matters by itself) followed by the character it types (when it types one).
struct NamedKey {
    std::string_view name;
    std::optional<Key> key;
    int character;  // -1: none
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", Key::Enter, 13},    {"Esc", Key::Escape, 27},   {"Backspace", Key::Backspace, 8},
    {"Tab", Key::Tab, 9},         {"Space", std::nullopt, 32}, {"Delete", Key::Delete, -1},
    {"Insert", Key::Insert, -1},  {"Home", Key::Home, -1},    {"End", Key::End, -1},
    {"PageUp", Key::PageUp, -1},  {"PageDown", Key::PageDown, -1},
    {"Left", Key::Left, -1},      {"Right", Key::Right, -1},  {"Up", Key::Up, -1},
    {"Down", Key::Down, -1},      {"F1", Key::F1, -1},        {"F2", Key::F2, -1},
    {"F3", Key::F3, -1},          {"F4", Key::F4, -1},        {"F5", Key::F5, -1},
    {"F6", Key::F6, -1},          {"F7", Key::F7, -1},        {"F8", Key::F8, -1},
    {"F9", Key::F9, -1},          {"F10", Key::F10, -1},      {"F11", Key::F11, -1},
    {"F12", Key::F12, -1},
};

// The events of a key press, as a window receives them; nothing for an unknown name.
std::optional<std::vector<Event>> key_events(std::string_view name) {
    if (name.size() == 1 && name[0] >= 0x21 && name[0] <= 0x7E)
        return std::vector<Event>{Event::character(static_cast<std::uint8_t>(name[0]))};
    constexpr std::string_view ctrl = "Ctrl+";
    if (name.size() == ctrl.size() + 1 && name.starts_with(ctrl)) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        return std::vector<Event>{Event::character(static_cast<std::uint8_t>(letter - 'A' + 1))};
    }
    for (const NamedKey& k : kNamedKeys) {
        if (k.name != name) continue;
        std::vector<Event> events;
        if (k.key) events.push_back(Event::key_down(*k.key));
        if (k.character >= 0) events.push_back(Event::character(static_cast<std::uint8_t>(k.character)));
        return events;
    }
    return std::nullopt;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> parse_whole(std::string_view s) {
    std::uint64_t value = 0;
    if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Reads one command line (not blank, not a comment). Fills `command`, or moves `time_ms`
// for a wait, and returns an empty string; otherwise the reason the line is wrong.
std::string parse_line(std::string_view line, std::uint64_t& time_ms, std::optional<ScriptCommand>& command) {
    line.remove_prefix(std::find_if_not(line.begin(), line.end(), is_blank) - line.begin());
    const std::size_t word_end = std::min(line.find_first_of(" \t"), line.size());
    const std::string_view word = line.substr(0, word_end);
    // `type` keeps its text exactly as written after the one blank that ends the word.
    const std::string_view text = line.substr(std::min(word_end + 1, line.size()));
    const std::string_view argument = trim(text);

    ScriptCommand c;
    c.at_ms = time_ms;
    if (word == "wait") {
        if (argument.empty()) return "wait needs a number of milliseconds";
        const std::optional<std::uint64_t> ms = parse_whole(argument);
        if (!ms) return "bad number of milliseconds '" + std::string(argument) + "'";
        if (*ms > kMaxWaitMs)
            return "wait " + std::string(argument) + " is longer than " + std::to_string(kMaxWaitMs) +
                   " ms (24 virtual hours)";
        if (*ms > kMaxScriptMs - time_ms) return "the script runs too long";
        time_ms += *ms;
        return {};
    }
    if (word == "key") {
        if (argument.empty()) return "key needs a key name";
        std::optional<std::vector<Event>> events = key_events(argument);
        if (!events) return "unknown key name '" + std::string(argument) + "'";
        c.kind = ScriptCommand::Kind::Key;
        c.events = std::move(*events);
    } else if (word == "type") {
        if (text.empty()) return "type needs text";
        const std::string bytes = cp932::from_utf8(text);
        // The conversion turns what has no CP932 form (or is not UTF-8) into '?'.
        if (std::count(bytes.begin(), bytes.end(), '?') != std::count(text.begin(), text.end(), '?'))
            return "text '" + std::string(text) + "' has characters that cannot be typed";
        c.kind = ScriptCommand::Kind::Type;
        for (char b : bytes) c.events.push_back(Event::character(static_cast<std::uint8_t>(b)));
    } else if (word == "dump") {
        if (argument.empty()) return "dump needs a file name";
        if (argument.find('/') != std::string_view::npos || argument == "." || argument == "..")
            return "dump name '" + std::string(argument) + "' is not a plain file name";
        c.kind = ScriptCommand::Kind::Dump;
        c.name = argument;
    } else if (word == "close") {
        if (!argument.empty()) return "close takes no argument";
        c.kind = ScriptCommand::Kind::Close;
    } else {
        return "unknown command '" + std::string(word) + "'";
    }
    command = std::move(c);
    return {};
}

int digits(std::string_view s, std::size_t at, std::size_t count, bool& ok) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') ok = false;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

}  // namespace

bool read_script_file(const std::string& path, std::string& text, std::string& error) {
    // Non-blocking for the open only, so that a FIFO is refused instead of waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxScriptBytes) {
        error = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        text.clear();
        char buffer[65536];
        ok = true;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::strerror(errno);
                ok = false;
                break;
            }
            if (n == 0) break;
            // The file may grow while it is read.
            if (text.size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
                error = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
                ok = false;
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

std::optional<Script> parse_script(const std::string& text, std::string& error) {
    Script script;
    std::uint64_t time_ms = 0;
    int number = 0;
    int last_wait_line = 0;
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // a byte-order mark some editors write
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++number;
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = trim(line);
        if (content.empty() || content.front() == '#') continue;

        const std::uint64_t before = time_ms;
        std::optional<ScriptCommand> command;
        if (std::string reason = parse_line(line, time_ms, command); !reason.empty()) {
            error = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
        if (time_ms != before) last_wait_line = number;
        if (command) {
            command->line = number;
            script.commands.push_back(std::move(*command));
        }
    }
    // The window closes when the script is over. A script that ends with a wait is over when
    // that wait is, so the program runs on for that long: its close is made explicit here.
    const std::uint64_t last_ms = script.commands.empty() ? 0 : script.commands.back().at_ms;
    if (time_ms > last_ms) {
        ScriptCommand close;
        close.kind = ScriptCommand::Kind::Close;
        close.at_ms = time_ms;
        close.line = last_wait_line;
        script.commands.push_back(std::move(close));
    }
    return script;
}

std::optional<LocalTime> parse_start_time(const std::string& text) {
    // YYYY-MM-DD HH:MM:SS.mmm
    constexpr std::string_view pattern = "0000-00-00 00:00:00.000";
    if (text.size() != pattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '0' && text[i] != pattern[i]) return std::nullopt;
    bool ok = true;
    const LocalTime t{digits(text, 0, 4, ok),  digits(text, 5, 2, ok),
                      digits(text, 8, 2, ok),  digits(text, 11, 2, ok),
                      digits(text, 14, 2, ok), digits(text, 17, 2, ok),
                      digits(text, 20, 3, ok)};
    if (!ok || !headless::is_valid(t)) return std::nullopt;
    return t;
}

}  // namespace quarn::platform
