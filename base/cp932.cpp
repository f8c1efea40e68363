// CP932 conversions through iconv ("CP932", which keeps 0x5C and 0x7E as ASCII and has
// the NEC rows), with the decoding table built once; or, where the C library has no such
// converter (the browser's), through tables made from it at build time.
#include "base/cp932.h"

#ifdef QUARN_CP932_PREPARED
#include "base/cp932_prepared.h"
#else
#include <iconv.h>
#endif

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quarn::cp932 {

#ifdef QUARN_CP932_PREPARED

// In a build with prepared tables, the two lookups and the encoder hand straight to the prepared
// versions, and none of the iconv code below is compiled.
char32_t single_to_unicode(std::uint8_t b) { return prepared::single_to_unicode(b); }
char32_t double_to_unicode(std::uint8_t lead, std::uint8_t trail) { return prepared::double_to_unicode(lead, trail); }
std::string from_utf8(std::string_view utf8) { return prepared::from_utf8(utf8); }

#else

namespace {

// Owns one iconv descriptor. The constructor throws when the C library cannot convert between the
// two names. Copying is deleted because the destructor closes the descriptor, and two copies would
// close it twice.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in` whole; returns false when it cannot.
    bool convert(std::string_view in, std::string& out) {
        // Resets the descriptor's shift state, so that a conversion which failed part way does not
        // affect the next one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The buffer holds four output bytes per input byte, plus 8. Decoding to UTF-32 gives at
        // most one 4-byte character per CP932 byte, so a 2-byte input gets 16 bytes.
        out.assign(in.size() * 4 + 8, '\0');
        // iconv takes the input as a non-const char** but only reads through it.
        char* src = const_cast<char*>(in.data());
        size_t src_left = in.size();
        char* dst = out.data();
        size_t dst_left = out.size();
        if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
        // This call with no input flushes any pending output into the same buffer.
        if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return false;
        // Shrinks the output to the bytes actually written.
        out.resize(out.size() - dst_left);
        // A conversion counts only when every input byte was consumed.
        return src_left == 0;
    }

private:
    iconv_t cd_;
};

// Reads four bytes as one little-endian character. Any other length (no character, or more than
// one) gives 0, which the callers treat as "no character".
char32_t decode_one_utf32(const std::string& s) {
    if (s.size() != 4) return 0;
    return static_cast<char32_t>(static_cast<std::uint8_t>(s[0])) |
           static_cast<char32_t>(static_cast<std::uint8_t>(s[1])) << 8 |
           static_cast<char32_t>(static_cast<std::uint8_t>(s[2])) << 16 |
           static_cast<char32_t>(static_cast<std::uint8_t>(s[3])) << 24;
}

struct Tables {
    std::array<char32_t, 256> single{};
    // Indexed by (lead << 8 | trail).
    std::vector<char32_t> dbl = std::vector<char32_t>(65536, 0);

    // Asks iconv for every single byte and every valid lead/trail pair in turn. A code that fails
    // to convert keeps its 0. Lead bytes are skipped in the single table because a lead byte alone
    // is incomplete.
    Tables() {
        Converter conv("UTF-32LE", "CP932");
        std::string out;
        for (int b = 0; b < 256; ++b) {
            if (is_lead(static_cast<std::uint8_t>(b))) continue;
            char in = static_cast<char>(b);
            if (conv.convert(std::string_view(&in, 1), out)) single[b] = decode_one_utf32(out);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!is_lead(static_cast<std::uint8_t>(lead))) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                // Trails run from 0x40 to 0xFC without 0x7F. Every other pair is never tried and
                // so stays 0.
                if (trail == 0x7F) continue;
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (conv.convert(std::string_view(in, 2), out)) dbl[lead << 8 | trail] = decode_one_utf32(out);
            }
        }
    }
};

// The tables are built once, on the first lookup, and every later call reads the same object.
const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

char32_t single_to_unicode(std::uint8_t b) { return tables().single[b]; }

char32_t double_to_unicode(std::uint8_t lead, std::uint8_t trail) {
    return tables().dbl[static_cast<unsigned>(lead) << 8 | trail];
}

std::string from_utf8(std::string_view utf8) {
    static Converter conv("CP932", "UTF-8");
    std::string out;
    // The whole text is tried first. Only when it fails does the slower character-by-character
    // pass run.
    if (conv.convert(utf8, out)) return out;
    // Convert character by character, so one unknown character costs only itself.
    std::string result;
    size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<std::uint8_t>(utf8[i]);
        // The sequence length comes from the first byte. For example, 0xE3 gives 3 and 0xF0 gives
        // 4. A stray continuation byte (0x80-0xBF) counts as the start of 2 bytes.
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text takes only the bytes left. That piece then
        // fails to convert and becomes "?".
        if (i + n > utf8.size()) n = utf8.size() - i;
        if (conv.convert(utf8.substr(i, n), out)) result += out;
        else result += '?';
        i += n;
    }
    return result;
}

#endif

// Encodes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise four. For
// example, U+FFFD gives EF BF BD.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<std::uint8_t>(text[i]);
        char32_t c = 0;
        // A lead byte uses the next byte as its trail and skips it. A lead byte in the last
        // position gets c = 0 and comes out as U+FFFD.
        if (is_lead(b) && i + 1 < text.size()) {
            c = double_to_unicode(b, static_cast<std::uint8_t>(text[i + 1]));
            ++i;
        } else if (!is_lead(b)) {
            c = single_to_unicode(b);
        }
        // Because 0 stands for "no character", any code whose table entry is 0 is written as
        // kReplacement.
        append_utf8(out, c ? c : kReplacement);
    }
    return out;
}

}  // namespace quarn::cp932
