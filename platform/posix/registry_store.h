// The settings store's file: REGEDIT4-style text with string and dword values, in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quarn::platform::posix {

// The file is kept as its lines: a write changes the one line of the value it sets (or
// adds one) and leaves every other line exactly as it was, including lines it cannot read.
class RegistryStore {
public:
    // `root` names the hive in the file ("HKEY_CURRENT_USER").
    RegistryStore(std::string path, std::string root);

    // Reads the file again. A missing file is an empty store; false (and an empty store)
    // when a file is there but cannot be read, or is not a regular file.
    bool load();
    // A value that is there and readable; a line that cannot be read counts as absent.
    std::optional<RegistryValue> get(const std::string& key, const std::string& name) const;
    // Sets the value and writes the whole file (to a temporary name, then renamed into
    // place), making its folder when needed. A file with lines that could not be read is
    // first copied to `path.bak` as it was. False when it cannot be read or written.
    bool set(const std::string& key, const std::string& name, const RegistryValue& value);

    // The text form of the store, and reading it back (exposed for tests).
    std::string serialise() const;
    void parse(const std::string& text);
    // Whether the text read last had lines that are not registry lines.
    bool damaged() const { return damaged_; }

private:
    struct Line {
        std::string text;  // the exact bytes, line end included
        enum class Kind { Other, OurSection, Value } kind = Kind::Other;
        std::string key;   // OurSection and Value: the key below our root (CP932)
        std::string name;  // Value: the value's name (CP932)
        std::optional<RegistryValue> value;  // Value: nothing when it cannot be read
    };
    std::string value_line(const std::string& name, const RegistryValue& value) const;

    std::string path_;
    std::string root_;
    std::vector<Line> lines_;
    bool damaged_ = false;
};

// Where the files live: $QUARN_REGISTRY_DIR/{user,machine}.reg when that is set, else
// $XDG_CONFIG_HOME/quarn/registry.reg (or ~/.config/quarn/registry.reg) and /etc/quarn/registry.reg.
std::string registry_file(Hive hive);

// The settings the platform interface reads and writes, one load or store of the file each.
std::optional<RegistryValue> registry_read(Hive hive, const std::string& key, const std::string& name);
bool registry_write(const std::string& key, const std::string& name, const RegistryValue& value);

}  // namespace quarn::platform::posix
