// Where the runtime keeps its settings and its record of the last untrapped error.
#pragma once

#include <optional>
#include <string>

#include "runtime/core/frame.h"

namespace quarn {

inline constexpr const char* kSettingsKey = "Software\\Orvanel\\VELTRIX V6.0\\ENV";
inline constexpr const char* kErrorRecordKey = "Software\\Orvanel\\VELTRIX V6.0\\RUNTIME\\ERROR";
inline constexpr const char* kErrorLibraryFile = "Q7RTER60.DLL";

// Writes the record of an untrapped error (MODL, LINE, CODE, FUNC, INFO, TIME, MODE, RTL);
// failures are ignored.
void write_error_record(const ModuleRecord* module, int number, unsigned line, std::uint32_t info);

// The error-message library's text for `number`, when the library is installed.
std::optional<std::string> error_library_text(int number);

}  // namespace quarn
