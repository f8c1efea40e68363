// CP932 tables prepared at build time, for a build whose C library has no CP932 converter
// (the browser's): the same answers as the converter the tables were made with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn::cp932::prepared {

// A character code and its Unicode character. Decoding lists every double-byte code that
// has a character; encoding lists every Unicode character that has a code (single-byte
// codes below 0x100), sorted by character.
struct Pair {
    std::uint16_t code;
    char32_t unicode;
};

// The generated data (tools/make_cp932_table).
extern const char32_t kSingles[256];
extern const Pair kDoubles[];
extern const std::size_t kDoubleCount;
extern const Pair kEncodings[];
extern const std::size_t kEncodingCount;

char32_t single_to_unicode(std::uint8_t b);
char32_t double_to_unicode(std::uint8_t lead, std::uint8_t trail);
// UTF-8 to CP932 bytes; a character without a code, or a malformed sequence, becomes "?".
std::string from_utf8(std::string_view utf8);

}  // namespace quarn::cp932::prepared
