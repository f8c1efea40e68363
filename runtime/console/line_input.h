// Reading keys: the single-key poll, the wait for a key, and the line editor behind line
// input and value input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr std::size_t kMaxInputBytes = 255;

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

// Microseconds of the platform's monotonic clock (the virtual clock in headless runs).
std::uint64_t monotonic_us();

// Prompt modes of line and value input: none, the prompt alone, the prompt with "? ".
enum class PromptMode : std::uint8_t { None = 0, Prompt = 1, PromptAndQuestion = 2 };

// Writes `prompt` and edits one line at the cursor until Enter; returns the line as typed.
// The key buffer is emptied afterwards.
std::string read_line(std::string_view prompt);

// Value input: asks (with "? " where the mode says so) until the line holds an item for
// every variable by the item rules ("もう一度入力してください" and the prompt again
// otherwise). `numeric[i]` says whether variable i is a number. Returns the items; a
// numeric item is known to convert completely and to fit a single-precision variable.
std::vector<std::string> read_values(std::string_view prompt, PromptMode mode, const std::vector<bool>& numeric);

// The items of a value-input line, or nothing when it breaks the rules (exposed for tests).
std::optional<std::vector<std::string>> split_value_items(std::string_view line, const std::vector<bool>& numeric);

// Whether a numeric item converts completely (digits, point, exponent; &H and &O constants).
bool is_complete_number(std::string_view item);

}  // namespace quarn
