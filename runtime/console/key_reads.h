// Taking keys from the key buffer: the poll, the wait for a key, and the wait for a key
// with a time limit.
#pragma once

#include <cstdint>
#include <string>

namespace quarn {

// The oldest key as a string of one byte, or "" when none waits. Ctrl+C (3) runs the break
// handling instead of being returned; Delete (4) reads as 127.
std::string poll_key_bytes();

// Waits, handling window events, until a key code is there, and takes it out. Ctrl+C runs
// the break handling. A closed window ends the program.
std::uint8_t wait_key();

// Waits up to `timeout_us` microseconds for a key, handling window events, and returns at
// once when one is waiting (true) or when the time is over (false). Nothing spins: the
// thread blocks in the platform's event wait. A closed window ends the program.
bool wait_for_key(std::int64_t timeout_us);

// Whether Ctrl+C runs the break handling: the break event is enabled.
bool break_enabled();

}  // namespace quarn
