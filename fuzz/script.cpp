// Fuzz target: the headless script parser.
#include "fuzz/harness.h"
#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn::platform;
    std::string error;
    const auto script = parse_script(std::string(quarn::fuzz::text_of(data, size)), error);
    if (!script) {
        if (error.empty()) __builtin_trap();  // a refusal names its line
        return 0;
    }
    std::uint64_t last = 0;
    for (const ScriptCommand& c : script->commands) {
        if (c.at_ms < last) __builtin_trap();  // time never runs backwards
        last = c.at_ms;
    }
    return 0;
}
