// Keeping a file the program could not read out of the way of the write that replaces it.
#include "runtime/console/file_aside.h"

#include "runtime/core/runtime.h"
#include "runtime/core/system_errors.h"

namespace quarn {

namespace {
constexpr std::uint32_t kInfoSetAside = 0x2306;
}

std::string keep_damaged_file(std::string_view name) {
    platform::Platform& p = rt().platform;
    std::string moved_to;
    if (auto code = p.file_set_aside(p.full_path(std::string(name)), moved_to)) raise_system_error(code, kInfoSetAside);
    return moved_to;
}

}  // namespace quarn
