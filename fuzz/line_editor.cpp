// Fuzz target: the line editor fed arbitrary keys: each byte pair is a key-down (first byte
// odd) or a typed character code; the line ends with Enter or when the window closes.
#include "fuzz/harness.h"
#include "runtime/console/line_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    using platform::Event;
    fuzz::RuntimeRun run;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        if (data[i] & 1) {
            const auto key = static_cast<platform::Key>(data[i + 1] % 29);
            run.platform().events.push_back(Event::key_down(key));
        } else {
            run.platform().events.push_back(Event::character(data[i + 1]));
        }
    }
    run.platform().events.push_back(Event::character('\r'));
    run([&] {
        const std::string line = read_line("? ");
        if (line.size() > kMaxInputBytes) __builtin_trap();
    });
    return 0;
}
