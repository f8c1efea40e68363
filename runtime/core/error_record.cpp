// The registry record of an untrapped error and the lookup of the error-message library.
#include "runtime/core/error_record.h"

#include <cstdio>

#include "base/cp932.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

using platform::RegistryValue;

// Paths longer than this are not looked up.
constexpr std::size_t kMaxPath = 260;

RegistryValue text_value(std::string text) {
    RegistryValue v;
    v.kind = RegistryValue::Kind::String;
    v.text = std::move(text);
    return v;
}

RegistryValue number_value(std::uint32_t n) {
    RegistryValue v;
    v.kind = RegistryValue::Kind::Number;
    v.number = n;
    return v;
}

// A settings value that names a folder, looked up machine-wide first, then for the user.
std::optional<std::string> settings_folder(const char* name) {
    platform::Platform& p = rt().platform;
    // LocalMachine is tried first. The first hive holding the value decides, even when the value
    // has the wrong type.
    for (auto hive : {platform::Hive::LocalMachine, platform::Hive::CurrentUser}) {
        auto value = p.registry_read(hive, kSettingsKey, name);
        if (value && value->kind == RegistryValue::Kind::String) return value->text;
        if (value) return std::nullopt;  // a value of another type counts as absent
    }
    return std::nullopt;
}

}  // namespace

void write_error_record(const ModuleRecord* module, int number, unsigned line, std::uint32_t info) {
    platform::Platform& p = rt().platform;
    platform::LocalTime t = p.local_time();
    char when[64];
    // Local time as year/month/day hour:minute:second, with zero-padded fields after the year.
    std::snprintf(when, sizeof when, "%d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    // With no module, an empty name is written.
    p.registry_write(kErrorRecordKey, "MODL", text_value(module ? module->name : ""));
    p.registry_write(kErrorRecordKey, "LINE", number_value(line));
    p.registry_write(kErrorRecordKey, "CODE", number_value(static_cast<std::uint32_t>(number)));
    // info is split as ErrorState documents: 0x0203 gives FUNC 2 and INFO 3.
    p.registry_write(kErrorRecordKey, "FUNC", number_value(info >> 8));
    p.registry_write(kErrorRecordKey, "INFO", number_value(info & 0xFF));
    p.registry_write(kErrorRecordKey, "TIME", text_value(when));
    p.registry_write(kErrorRecordKey, "MODE", text_value(SJ("独立型")));
    p.registry_write(kErrorRecordKey, "RTL", text_value("V6.00 L10 U002"));
}

std::optional<std::string> error_library_text(int number) {
    auto folder = settings_folder("VELTRX");
    if (!folder) return std::nullopt;
    // The folder and file are joined with no separator, so the stored folder must end with one, as
    // the test's "/opt/rt/" does.
    std::string path = *folder + kErrorLibraryFile;
    // An over-long path gives nullopt without asking the platform.
    if (path.size() > kMaxPath) return std::nullopt;
    return rt().platform.library_message(path, number);
}

}  // namespace quarn
