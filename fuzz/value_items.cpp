// Fuzz target: the value-input splitter: a typed line against a list of variable kinds
// (the first byte), and the completeness check of each numeric item it gives.
#include "fuzz/harness.h"
#include "runtime/console/line_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    if (size == 0) return 0;
    std::vector<bool> numeric;
    for (int i = 0; i < 1 + (data[0] & 3); ++i) numeric.push_back((data[0] >> (2 + i)) & 1);
    // Kept from input to input: nothing here depends on the runtime's state, and a fresh
    // runtime with its window costs more than the parse.
    static fuzz::RuntimeRun run;
    run([&] {
        auto items = split_value_items(fuzz::text_of(data + 1, size - 1), numeric);
        if (!items) return;
        if (items->size() != numeric.size()) __builtin_trap();
        for (std::size_t i = 0; i < items->size(); ++i)
            if (numeric[i] && !is_complete_number((*items)[i])) __builtin_trap();
    });
    return 0;
}
