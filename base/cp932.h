// Shift-JIS (code page 932) text: lead-byte test, the table to Unicode, and UTF-8 conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn::cp932 {

inline constexpr char32_t kReplacement = 0xFFFD;

// 0x81-0x9F and 0xE0-0xFC begin a double-byte character.
constexpr bool is_lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The Unicode character of a single byte, or 0 when the byte has none.
char32_t single_to_unicode(std::uint8_t b);
// The Unicode character of a double-byte character, or 0 when the pair has none.
char32_t double_to_unicode(std::uint8_t lead, std::uint8_t trail);

// UTF-8 to CP932 bytes; characters without a CP932 form become "?".
std::string from_utf8(std::string_view utf8);
// CP932 bytes to UTF-8; bytes without a Unicode form become U+FFFD.
std::string to_utf8(std::string_view cp932);

void append_utf8(std::string& out, char32_t c);

}  // namespace quarn::cp932

// A CP932 constant from a UTF-8 source literal, converted once on first use.
#define SJ(literal)                                                              \
    ([]() -> const std::string& {                                                \
        static const std::string converted = ::quarn::cp932::from_utf8(literal); \
        return converted;                                                        \
    }())
