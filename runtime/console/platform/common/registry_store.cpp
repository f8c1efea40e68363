// The settings store's file format and location, and the platform's default registry.
#include "runtime/console/platform/common/registry_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runtime/console/platform/common/cp932.h"

namespace quarn::platform {
namespace {

// Puts a backslash before each backslash or double quote, which is the form `read_quoted` undoes.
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
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[++i];
        } else if (line[i] == '"') {
            return i + 1;
        } else {
            out += line[i];
        }
    }
    return std::string::npos;
}

// Creates each folder named by a prefix that ends before a '/'. The index starts at 1 so a leading
// '/' is skipped. For "/t/x/user.reg" it makes "/t", then "/t/x". Folders that already exist are
// accepted.
bool make_parent_dirs(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

RegistryStore::RegistryStore(std::string path, std::string root) : path_(std::move(path)), root_(std::move(root)) {}

// An unopenable file leaves the store empty instead of reporting an error.
void RegistryStore::load() {
    keys_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    parse(text.str());
}

// Header lines in brackets switch sections. Only headers beginning with the root and a backslash
// are this store's. Their remainder, converted to CP932, becomes the key, and value lines under
// any other header are skipped until the next header.
void RegistryStore::parse(const std::string& text) {
    keys_.clear();
    std::istringstream lines(text);
    std::string line;
    std::string key;
    bool ours = false;
    const std::string prefix = root_ + "\\";
    while (std::getline(lines, line)) {
        // Removing a trailing CR lets files with CRLF line ends parse the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string full = line.substr(1, line.size() - 2);
            ours = full.compare(0, prefix.size(), prefix) == 0;
            key = ours ? cp932::from_utf8(full.substr(prefix.size())) : std::string();
            continue;
        }
        if (!ours || line.empty() || line[0] != '"') continue;
        std::string name;
        size_t pos = read_quoted(line, 0, name);
        // The closing quote of the name must be followed directly by '=', or the line is ignored.
        if (pos == std::string::npos || pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        RegistryValue value;
        // "dword:" is read as hexadecimal, so "000004d2" gives 1234. Any other value must be a
        // quoted string, or the line is skipped. A name that appears twice keeps its last value.
        if (line.compare(pos, 6, "dword:") == 0) {
            value.kind = RegistryValue::Kind::Number;
            value.number = static_cast<std::uint32_t>(std::strtoul(line.c_str() + pos + 6, nullptr, 16));
        } else {
            std::string text_value;
            if (read_quoted(line, pos, text_value) == std::string::npos) continue;
            value.text = cp932::from_utf8(text_value);
        }
        keys_[key][cp932::from_utf8(name)] = value;
    }
}

// The maps are ordered, so keys and names come out sorted and the same store always serialises to
// the same text. Numbers are written as eight lowercase hex digits.
std::string RegistryStore::serialise() const {
    std::string out = "REGEDIT4\n";
    for (const auto& [key, values] : keys_) {
        out += "\n[" + root_ + "\\" + cp932::to_utf8(key) + "]\n";
        for (const auto& [name, value] : values) {
            out += "\"" + escape(cp932::to_utf8(name)) + "\"=";
            if (value.kind == RegistryValue::Kind::Number) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(value.number));
                out += std::string("dword:") + hex + "\n";
            } else {
                out += "\"" + escape(cp932::to_utf8(value.text)) + "\"\n";
            }
        }
    }
    return out;
}

std::optional<RegistryValue> RegistryStore::get(const std::string& key, const std::string& name) const {
    auto k = keys_.find(key);
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(name);
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

// Writing to ".part" and renaming it means that readers see either the old file or the new one,
// never half of one. If any step fails, false is returned, but the value stays set in this
// object's memory.
bool RegistryStore::set(const std::string& key, const std::string& name, const RegistryValue& value) {
    load();  // another run may have written meanwhile
    keys_[key][name] = value;
    if (!make_parent_dirs(path_)) return false;
    const std::string temp = path_ + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << serialise();
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// QUARN_REGISTRY_DIR overrides the location for both hives. Without it, the machine hive has a
// fixed path and the user hive falls back from XDG_CONFIG_HOME to HOME, then to the working
// folder.
std::string registry_file(Hive hive) {
    if (const char* dir = std::getenv("QUARN_REGISTRY_DIR"); dir && *dir)
        return std::string(dir) + (hive == Hive::CurrentUser ? "/user.reg" : "/machine.reg");
    if (hive == Hive::LocalMachine) return "/etc/quarn/registry.reg";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/quarn/registry.reg";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/quarn/registry.reg";
}

// A new store is read from disk on every call, so each read sees the file as it is at that moment.
std::optional<RegistryValue> Platform::registry_read(Hive hive, const std::string& key, const std::string& name) {
    RegistryStore store(registry_file(hive), hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE");
    store.load();
    return store.get(key, name);
}

// Writes always go to the current-user hive.
bool Platform::registry_write(const std::string& key, const std::string& name, const RegistryValue& value) {
    RegistryStore store(registry_file(Hive::CurrentUser), "HKEY_CURRENT_USER");
    return store.set(key, name, value);
}

}  // namespace quarn::platform
