// Asking an error-message library (a shared object with the runtime's texts) for a text.
#pragma once

#include <optional>
#include <string>

namespace quarn::platform::posix {

// Loads the library at `library_path`, asks it for the text of error `number` and unloads
// it again. Nothing when the library, its entry or a text is missing.
std::optional<std::string> library_message(const std::string& library_path, int number);

}  // namespace quarn::platform::posix
