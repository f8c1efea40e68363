// Taking keys from the key buffer: the poll, the wait for a key, and the timed wait.
#include "runtime/console/key_reads.h"

#include <algorithm>

#include "runtime/console/key_codes.h"
#include "runtime/console/showing.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/frame.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoPoll = 0x2201;

}  // namespace

// Reads the enabled flag of the break event in the frame's event table.
bool break_enabled() { return rt().frame.events[kBreakEvent].flags & kEventEnabled; }

std::string poll_key_bytes() {
    if (!main_window(kInfoPoll)) return {};
    auto code = rt().keys.pop();
    if (!code) return {};
    // Ctrl+C is taken out of the buffer even when the break event is disabled, so a poll never
    // hands back byte 3.
    if (*code == kKeyBreak) {
        if (break_enabled()) break_stop();
        return {};
    }
    if (*code == kKeyDelete) return std::string(1, static_cast<char>(kKeyDeleteRead));
    return std::string(1, static_cast<char>(*code));
}

// Unlike the poll, this returns Ctrl+C as 3 when break handling is off, and Delete as 4, not 127.
std::uint8_t wait_key() {
    Runtime& r = rt();
    RuntimeArithmetic own;
    while (r.keys.empty()) {
        Waiting waiting;
        // -1 blocks with no time limit; dispatching the event is what can push a key into the
        // buffer, and an empty wait just loops.
        auto event = r.platform.wait_event(-1);
        if (!event) continue;
        dispatch_window_event(*event);
        if (r.frame.quit) program_end();
    }
    // The loop ends only once the buffer holds a code, so pop has a value here.
    std::uint8_t code = *r.keys.pop();
    if (code == kKeyBreak && break_enabled()) break_stop();
    return code;
}

bool wait_for_key(std::int64_t timeout_us) {
    Runtime& r = rt();
    RuntimeArithmetic own;
    // A negative timeout counts as 0: the deadline is then now, and with no key waiting the first
    // check returns false without waiting.
    const std::uint64_t deadline = r.platform.monotonic_us() + static_cast<std::uint64_t>(std::max<std::int64_t>(timeout_us, 0));
    Waiting waiting;
    while (r.keys.empty()) {
        std::uint64_t now = r.platform.monotonic_us();
        if (now >= deadline) return false;
        // Waits only for the time left: with a 1000 µs limit and 300 µs gone, it waits 700.
        auto event = r.platform.wait_event(static_cast<std::int64_t>(deadline - now));
        if (!event) continue;
        dispatch_window_event(*event);
        if (r.frame.quit) program_end();
    }
    return true;
}

}  // namespace quarn
