// Fuzz target: the terminal key decoder, fed the bytes in pieces (the first byte sets the
// piece length), with a quiet time at the end.
#include "fuzz/harness.h"
#include "platform/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn::platform::terminal;
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 16;
    std::string_view bytes = quarn::fuzz::text_of(data + 1, size - 1);
    KeyDecoder decoder({{"\x1bOP", quarn::platform::Key::F1}, {"\x1b[11~", quarn::platform::Key::F1}});
    std::size_t events = 0;
    while (!bytes.empty()) {
        const std::size_t n = std::min(piece, bytes.size());
        events += decoder.feed(bytes.substr(0, n)).size();
        bytes.remove_prefix(n);
    }
    events += decoder.expire().size();
    if (decoder.holding()) __builtin_trap();  // a quiet time decides everything held
    if (events > 2 * (size - 1) + 1) __builtin_trap();
    return 0;
}
