// How the real backends ask an error-message library for a text: load, call, unload.
#include <dlfcn.h>

#include "platform/posix/message_library.h"

namespace quarn::platform::posix {
namespace {

// The library's entry: (its own handle, error number, buffer, buffer size) -> nonzero when
// a NUL-terminated text was written.
using GetErrorMessage = int (*)(void* instance, int number, char* buffer, int size);
constexpr int kBufferSize = 260;

}  // namespace

std::optional<std::string> library_message(const std::string& library_path, int number) {
    void* handle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    std::optional<std::string> text;
    auto entry = reinterpret_cast<GetErrorMessage>(dlsym(handle, "$PbGetErrMsg"));
    if (entry) {
        char buffer[kBufferSize] = {};
        if (entry(handle, number, buffer, kBufferSize) != 0) {
            buffer[kBufferSize - 1] = '\0';
            text = std::string(buffer);
        }
    }
    dlclose(handle);
    return text;
}

}  // namespace quarn::platform::posix
