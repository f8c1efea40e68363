// When the screen is shown: at the program's waits, and during long work once a frame interval.
#include "runtime/console/showing.h"

#include "runtime/core/runtime.h"

namespace quarn {

Waiting::Waiting() {
    Runtime& r = rt();
    if (r.window.exists) r.platform.present(r.window.image, true);
}

Waiting::~Waiting() {
    Runtime& r = rt();
    r.waits.work_since_us = r.platform.monotonic_us();
}

void show_long_work() {
    Runtime& r = rt();
    if (!r.window.exists) return;
    const std::uint64_t now_us = r.platform.monotonic_us();
    if (now_us - r.waits.work_since_us < kFrameInterval_us) return;
    r.platform.present(r.window.image, false);
    r.waits.work_since_us = r.platform.monotonic_us();
}

std::uint64_t clock_outside_sleeps_us() {
    Runtime& r = rt();
    return r.platform.monotonic_us() - r.waits.slept_us;
}

Sleeping::Sleeping() : start_us_(rt().platform.monotonic_us()) {}

Sleeping::~Sleeping() {
    Runtime& r = rt();
    r.waits.slept_us += r.platform.monotonic_us() - start_us_;
}

}  // namespace quarn
