// Fuzz target: the file item reader, reading items into strings and numbers by turns (the
// first byte chooses the pattern) until the file ends with an error.
#include "fuzz/harness.h"
#include "runtime/console/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    if (size == 0) return 0;
    fuzz::enter_scratch_folder();
    const std::uint8_t pattern = data[0];
    fuzz::write_file("items.txt", fuzz::text_of(data + 1, size - 1));
    static fuzz::RuntimeRun run;  // each run closes what it opened
    run([pattern] {
        open_file("items.txt", 1, 3, 1);
        for (int i = 0; i < 100000; ++i) {
            input_file_begin(1);
            const bool numeric = (pattern >> (i % 8)) & 1;
            if (numeric) {
                (void)read_file_number();
            } else {
                (void)read_file_item(false);
            }
        }
    });
    return 0;
}
