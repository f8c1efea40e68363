// The settings store's file: REGEDIT4-style text with string and dword values, in UTF-8.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "runtime/console/platform/platform.h"

namespace quarn::platform {

class RegistryStore {
public:
    // `root` names the hive in the file ("HKEY_CURRENT_USER").
    RegistryStore(std::string path, std::string root);

    // Reads the file again (a missing or unreadable file is an empty store).
    void load();
    std::optional<RegistryValue> get(const std::string& key, const std::string& name) const;
    // Sets the value and writes the whole file (to a temporary name, then renamed into
    // place), making its folder when needed. False when it cannot be written.
    bool set(const std::string& key, const std::string& name, const RegistryValue& value);

    // The text form of the store, and reading it back (exposed for tests).
    std::string serialise() const;
    void parse(const std::string& text);

private:
    std::string path_;
    std::string root_;
    std::map<std::string, std::map<std::string, RegistryValue>> keys_;
};

// Where the files live: $QUARN_REGISTRY_DIR/{user,machine}.reg when that is set, else
// $XDG_CONFIG_HOME/quarn/registry.reg (or ~/.config/quarn/registry.reg) and /etc/quarn/registry.reg.
std::string registry_file(Hive hive);

}  // namespace quarn::platform
