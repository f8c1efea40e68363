// Lookups in the CP932 tables prepared at build time.
#include "base/cp932_prepared.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quarn::cp932::prepared {
namespace {

// Expands the list of double-byte codes into a 65536-entry table indexed by lead << 8 | trail, on
// the first call. Codes not in the list stay 0.
const std::vector<char32_t>& double_table() {
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(65536, 0);
        for (std::size_t i = 0; i < kDoubleCount; ++i) t[kDoubles[i].code] = kDoubles[i].unicode;
        return t;
    }();
    return table;
}

// One UTF-8 sequence of `n` bytes as its character; nothing when it is malformed (a bad
// continuation byte, an overlong form, a surrogate or past U+10FFFF).
std::optional<char32_t> decode(std::string_view s) {
    const auto b0 = static_cast<std::uint8_t>(s[0]);
    if (s.size() == 1) return b0 < 0x80 ? std::optional<char32_t>(b0) : std::nullopt;
    // Keeps the payload bits of the first byte. The mask 0x7F >> n is 0x1F for n = 2, 0x0F for n =
    // 3 and 0x07 for n = 4.
    char32_t c = b0 & (0x7F >> s.size());
    for (std::size_t i = 1; i < s.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = c << 6 | (b & 0x3F);
    }
    // Lists the smallest value each length may carry, which rejects overlong forms. For example,
    // C0 AF decodes to 0x2F, which is below 0x80, so it gives nothing.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[s.size()] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

std::optional<std::uint16_t> encode(char32_t c) {
    const Pair* end = kEncodings + kEncodingCount;
    // The binary search depends on kEncodings being sorted by Unicode character.
    const Pair* it = std::lower_bound(kEncodings, end, c, [](const Pair& p, char32_t u) { return p.unicode < u; });
    if (it == end || it->unicode != c) return std::nullopt;
    return it->code;
}

}  // namespace

char32_t single_to_unicode(std::uint8_t b) { return kSingles[b]; }

char32_t double_to_unicode(std::uint8_t lead, std::uint8_t trail) {
    return double_table()[static_cast<unsigned>(lead) << 8 | trail];
}

std::string from_utf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + n > utf8.size()) n = utf8.size() - i;
        // Continuation bytes and bytes from 0xF8 up are refused without decoding. They still
        // advance by the n computed above.
        const std::optional<char32_t> c = (b >= 0x80 && b < 0xC0) || b >= 0xF8 ? std::nullopt : decode(utf8.substr(i, n));
        const std::optional<std::uint16_t> code = c ? encode(*c) : std::nullopt;
        if (!code) {
            out += '?';
        } else if (*code > 0xFF) {
            out += static_cast<char>(*code >> 8);
            out += static_cast<char>(*code & 0xFF);
        } else {
            out += static_cast<char>(*code);
        }
        i += n;
    }
    return out;
}

}  // namespace quarn::cp932::prepared
