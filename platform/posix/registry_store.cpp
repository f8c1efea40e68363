// The settings store's file format and location, and the platform's default registry.
// The file may have been edited by hand or damaged: what cannot be read is kept, never lost.
#include "platform/posix/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/cp932.h"
#include "platform/common/file_writes.h"

namespace quarn::platform::posix {
namespace {

// A backslash goes before each backslash and each double quote, so a"b\c becomes a\"b\\c;
// read_quoted undoes this. Every other byte passes unchanged.
std::string escape(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Reads a quoted string starting at `pos` (on the opening quote); returns the position after it.
size_t read_quoted(const std::string& line, size_t pos, std::string& out) {
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return std::string::npos;
    for (size_t i = pos + 1; i < line.size(); ++i) {
        // A backslash takes the next byte literally. A backslash that ends the line is kept as an
        // ordinary byte, and the string then has no closing quote.
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[++i];
        } else if (line[i] == '"') {
            return i + 1;
        } else {
            out += line[i];
        }
    }
    // Without a closing quote the result is npos, which callers count as damage.
    return std::string::npos;
}

// A value's text after the "=": a quoted string or dword: with one to eight hex digits.
std::optional<RegistryValue> parse_value(const std::string& text) {
    RegistryValue value;
    // compare(0, 6, ...) is fine on a text shorter than six bytes; it simply does not match.
    if (text.compare(0, 6, "dword:") == 0) {
        const std::string digits = text.substr(6);
        // At most eight hex digits, so strtoul cannot go past 0xFFFFFFFF; "dword:0000002a" gives
        // 42, while "dword:" alone or a sign is refused.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        value.kind = RegistryValue::Kind::Number;
        value.number = static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, 16));
        return value;
    }
    std::string quoted;
    // The quoted string must take up the whole text: for `"abc" ` with a trailing space, the read
    // ends at 5, not 6, and the value is refused.
    if (read_quoted(text, 0, quoted) != text.size()) return std::nullopt;
    // The file holds UTF-8, and the runtime works in CP932.
    value.text = cp932::from_utf8(quoted);
    return value;
}

// The whole file, when it is a regular file that can be read (a FIFO would block); a
// missing file reads as empty.
bool read_regular_file(const std::string& path, std::string& text) {
    text.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO; on a regular file it does not change how
    // reads behave.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // A missing file reads as an empty one; any other failure to open does not.
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    // Anything that is not a regular file, such as a FIFO or a directory, fails without being
    // read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        // Zero means end of file. After an error the partial text is there, but the result is
        // false.
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

}  // namespace

RegistryStore::RegistryStore(std::string path, std::string root) : path_(std::move(path)), root_(std::move(root)) {}

// Returns false only when a file is there but cannot be read; the store is then left empty, with
// damaged_ cleared.
bool RegistryStore::load() {
    lines_.clear();
    damaged_ = false;
    std::string text;
    if (!read_regular_file(path_, text)) return false;
    parse(text);
    return true;
}

// Every line is kept verbatim, line end included, so serialise gives back the file as read. Only
// the sections under root_, and the values in them, get a kind.
void RegistryStore::parse(const std::string& text) {
    lines_.clear();
    damaged_ = false;
    std::string key;
    bool ours = false;
    bool first = true;
    const std::string prefix = root_ + "\\";
    for (std::size_t at = 0; at < text.size();) {
        // The end is just past the next '\n', or the end of the text when there is none: for
        // "ab\ncd" the lines are [0,3) and [3,5).
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        Line entry;
        entry.text = text.substr(at, end - at);
        at = end;
        std::string line = entry.text;
        // Line ends are stripped only to sort the line into a kind; entry.text keeps them.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A first line that is not REGEDIT4 marks the file damaged, but parsing goes on.
        const bool header = first;
        first = false;
        if (header) {
            if (line != "REGEDIT4") damaged_ = true;
        } else if (line.empty() || line[0] == ';') {
            // blank lines and comments
        } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string full = line.substr(1, line.size() - 2);
            // With root HKEY_CURRENT_USER, "[HKEY_CURRENT_USER\Software\X]" gives the key
            // "Software\X". Other sections clear `ours`, so their values are kept as text but
            // never read.
            ours = full.compare(0, prefix.size(), prefix) == 0;
            key = ours ? cp932::from_utf8(full.substr(prefix.size())) : std::string();
            if (ours) {
                entry.kind = Line::Kind::OurSection;
                entry.key = key;
            }
        } else if (line[0] != '"') {
            // A line that is not blank, not a comment, not a header and not a quoted name cannot
            // be read.
            damaged_ = true;
        } else {
            std::string name;
            size_t pos = read_quoted(line, 0, name);
            // The name must be followed directly by '='; a space before it is damage.
            if (pos == std::string::npos || pos >= line.size() || line[pos] != '=') {
                damaged_ = true;
            } else {
                ++pos;
                std::optional<RegistryValue> value = parse_value(line.substr(pos));
                if (!value) damaged_ = true;
                // An unreadable value in one of our sections still becomes a Value line with no
                // value, so get returns nothing for that name even when an earlier line of the
                // same name was readable.
                if (ours) {
                    entry.kind = Line::Kind::Value;
                    entry.key = key;
                    entry.name = cp932::from_utf8(name);
                    entry.value = std::move(value);
                }
            }
        }
        lines_.push_back(std::move(entry));
    }
}

std::string RegistryStore::serialise() const {
    std::string out;
    for (const Line& line : lines_) out += line.text;
    return out;
}

// Searches backwards, so the last line of a key and name wins.
std::optional<RegistryValue> RegistryStore::get(const std::string& key, const std::string& name) const {
    // The last line of a name counts, as a later line overrides an earlier one on import.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->kind == Line::Kind::Value && it->key == key && it->name == name) return it->value;
    }
    return std::nullopt;
}

// No line end is added here. A number is written as eight lowercase hex digits, 42 as
// "dword:0000002a"; text is written as quoted, escaped UTF-8.
std::string RegistryStore::value_line(const std::string& name, const RegistryValue& value) const {
    std::string out = "\"" + escape(cp932::to_utf8(name)) + "\"=";
    if (value.kind == RegistryValue::Kind::Number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value.number));
        return out + "dword:" + hex;
    }
    return out + "\"" + escape(cp932::to_utf8(value.text)) + "\"";
}

// The file is reloaded every time, so whatever the store held before is dropped. Then either one
// line is changed or new lines are inserted, and the whole file is written out.
bool RegistryStore::set(const std::string& key, const std::string& name, const RegistryValue& value) {
    // Another run may have written meanwhile; a file that is there but cannot be read is
    // not written over.
    if (!load()) return false;
    const std::string before = serialise();
    // A damaged file is also copied to ".bak" exactly as it was read, before anything is changed.
    const bool keep_copy = damaged_;

    // Adds a newline to a line that lacks one, so that a line appended after it does not run into
    // it.
    auto terminate = [](Line& line) {
        if (!line.text.empty() && line.text.back() != '\n') line.text += '\n';
    };
    auto line_end_of = [](const Line& line) { return line.text.ends_with("\r\n") ? "\r\n" : "\n"; };
    // Compares the key, and for Value lines the name as well.
    auto same = [&](const Line& line, Line::Kind kind) {
        return line.kind == kind && line.key == key && (kind != Line::Kind::Value || line.name == name);
    };
    Line entry;
    entry.kind = Line::Kind::Value;
    entry.key = key;
    entry.name = name;
    entry.value = value;

    // Searched from the end, to match what get reads.
    auto existing = std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& l) { return same(l, Line::Kind::Value); });
    auto section = std::find_if(lines_.rbegin(), lines_.rend(), [&](const Line& l) { return same(l, Line::Kind::OurSection); });
    if (existing != lines_.rend()) {
        // Only this line changes; its line end stays as it was.
        const std::string end = existing->text.ends_with("\r\n") ? "\r\n" : existing->text.ends_with('\n') ? "\n" : "";
        entry.text = value_line(name, value) + end;
        *existing = std::move(entry);
    } else if (section != lines_.rend()) {
        // Among the section's values in the order of their names (the order a new file is
        // written in), or after its last line that is not blank.
        std::size_t last = static_cast<std::size_t>(lines_.rend() - section) - 1;
        std::size_t before_line = 0;
        for (std::size_t i = last + 1; i < lines_.size() && lines_[i].kind != Line::Kind::OurSection; ++i) {
            // Text is never empty, since each parsed line has at least one byte. A '[' line starts
            // another section, even one under a different root.
            if (lines_[i].text[0] == '[') break;
            if (lines_[i].kind == Line::Kind::Value && lines_[i].name > name) {
                before_line = i;
                break;
            }
            // Comments count as lines that are not blank, so a new last value goes after them but
            // before the blank lines that come before the next section.
            if (lines_[i].text != "\n" && lines_[i].text != "\r\n") last = i;
        }
        if (before_line != 0) {
            entry.text = value_line(name, value) + line_end_of(lines_[before_line]);
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(before_line), std::move(entry));
        } else {
            // The last line is ended first, so that line_end_of reads the line end it now has.
            terminate(lines_[last]);
            entry.text = value_line(name, value) + line_end_of(lines_[last]);
            lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1, std::move(entry));
        }
    } else {
        auto plain = [](std::string text) {
            Line line;
            line.text = std::move(text);
            return line;
        };
        // An empty or missing file gets its header line first.
        if (lines_.empty()) lines_.push_back(plain("REGEDIT4\n"));
        terminate(lines_.back());
        // A new section follows a blank line, with its header and the value, each ended by "\n".
        lines_.push_back(plain("\n"));
        Line header = plain("[" + root_ + "\\" + cp932::to_utf8(key) + "]\n");
        header.kind = Line::Kind::OurSection;
        header.key = key;
        lines_.push_back(std::move(header));
        entry.text = value_line(name, value) + "\n";
        lines_.push_back(std::move(entry));
    }

    if (!make_folders(folder_of(path_), 0755)) return false;
    // What could not be read is kept in the file, and once more as it was before.
    if (keep_copy && !replace_file(path_ + ".bak", before, ".part", 0644)) return false;
    return replace_file(path_, serialise(), ".part", 0644);
}

// QUARN_REGISTRY_DIR, when set and not empty, holds both hives as user.reg and machine.reg.
// Otherwise the machine hive is read from /etc/quarn, and the user hive from XDG_CONFIG_HOME, then
// HOME/.config, then ./.config in the working directory.
std::string registry_file(Hive hive) {
    if (const char* dir = std::getenv("QUARN_REGISTRY_DIR"); dir && *dir)
        return std::string(dir) + (hive == Hive::CurrentUser ? "/user.reg" : "/machine.reg");
    if (hive == Hive::LocalMachine) return "/etc/quarn/registry.reg";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/quarn/registry.reg";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/quarn/registry.reg";
}

std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name) {
    RegistryStore store(registry_file(hive), hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE");
    // A failed load leaves an empty store, so a file that cannot be read gives nothing.
    store.load();
    return store.get(key, name);
}

bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    RegistryStore store(registry_file(Hive::CurrentUser), "HKEY_CURRENT_USER");
    // False when the file exists but cannot be read, or when the folder or the file cannot be
    // written.
    return store.set(key, name, value);
}

}  // namespace quarn::platform::posix
