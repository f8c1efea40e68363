// The line editor behind line input and value input, and the rules of value-input items.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr std::size_t kMaxInputBytes = 255;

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
