// Fuzz target: the stage-file loader on any file content.
#include "fuzz/harness.h"
#include "game/globals.h"
#include "game/routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    fuzz::enter_scratch_folder();
    fuzz::write_file("data/s007.oto", fuzz::text_of(data, size));
    // One runtime for all inputs: the game's arrays are made once per runtime.
    static fuzz::RuntimeRun run;
    static const bool globals = (run([] { game::init_globals(); }), true);
    (void)globals;
    run([] {
        game::stage = 7;
        game::load_stage();
    });
    return 0;
}
