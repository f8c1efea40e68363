// Fuzz target: number parsing, and the text forms of what it parses.
#include <cmath>

#include "fuzz/harness.h"
#include "runtime/core/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    // Kept from input to input: nothing here depends on the runtime's state, and a fresh
    // runtime with its window costs more than the parse.
    static fuzz::RuntimeRun run;
    run([&] {
        const double value = parse_number_text(fuzz::text_of(data, size));
        if (std::isfinite(value) && std::fabs(value) < 3.4e38) {
            (void)format_number(static_cast<float>(value), NumberClass::Single, SignMode::NegativeOnly);
        }
        (void)format_number(value, NumberClass::Double, SignMode::NegativeOnly);
    });
    return 0;
}
