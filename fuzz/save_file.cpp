// Fuzz target: the save-file loader on any file content, then a save of what it loaded.
#include "fuzz/harness.h"
#include "game/globals.h"
#include "game/routines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarn;
    fuzz::enter_scratch_folder();
    std::filesystem::remove("data/QUARN.otk.damaged");
    fuzz::write_file("data/QUARN.otk", fuzz::text_of(data, size));
    // One runtime for all inputs: the game's arrays are made once per runtime.
    static fuzz::RuntimeRun run;
    static const bool globals = (run([] { game::init_globals(); }), true);
    (void)globals;
    run([] {
        game::fall_speed_factor = 1;  // what a damaged file leaves must be a value of its own
        game::load_save_data();
        // Whatever the load made of it, the save that follows (moving a damaged file aside)
        // writes a fall speed the options dialog accepts.
        game::save_data();
        const float speed = game::fall_speed_factor;
        if (!(speed >= 0.2f && speed <= 5.0f)) __builtin_trap();
    });
    return 0;
}
