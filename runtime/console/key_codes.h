// The one-byte codes of keys that are not typed characters, as the key buffer holds them
// and a key poll gives them back.
#pragma once

#include <cstdint>

namespace quarn {

inline constexpr std::uint8_t kKeyBreak = 3;       // Ctrl+C
inline constexpr std::uint8_t kKeyDelete = 4;      // the Delete key (a poll gives it as 127)
inline constexpr std::uint8_t kKeyCutToEnd = 5;    // Ctrl+E: the line editor drops the rest of the line
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyHome = 11;
inline constexpr std::uint8_t kKeyClear = 12;      // Clear, or Shift+Home
inline constexpr std::uint8_t kKeyEnter = 13;      // Enter, or Execute
inline constexpr std::uint8_t kKeyInsert = 18;
inline constexpr std::uint8_t kKeyPageUp = 19;
inline constexpr std::uint8_t kKeyPageDown = 20;
inline constexpr std::uint8_t kKeyEnd = 21;
inline constexpr std::uint8_t kKeyCancel = 24;     // Ctrl+X
inline constexpr std::uint8_t kKeyEscape = 27;
inline constexpr std::uint8_t kKeyRight = 28;
inline constexpr std::uint8_t kKeyLeft = 29;
inline constexpr std::uint8_t kKeyUp = 30;
inline constexpr std::uint8_t kKeyDown = 31;
inline constexpr std::uint8_t kKeySpace = 32;
inline constexpr std::uint8_t kKeyDeleteRead = 127;  // how a poll gives kKeyDelete back

}  // namespace quarn
