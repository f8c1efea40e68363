// The full-width form of a text: ASCII and half-width katakana become their double-byte
// characters, with the voiced and semi-voiced marks joined to the kana before them.
#include "runtime/core/number_text.h"

#include "base/cp932.h"
#include "runtime/core/errors.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoFullwidthLength = 0x1289;
constexpr size_t kMaxFullwidthSource = 1073741823;  // 2^30 - 1: the result fits 2^31 - 1

// Double-byte characters of bytes 0x20-0x7F, two bytes each: blank and 0x7F are the
// full-width blank; the quotes, the backslash and the tilde take their Japanese forms.
const std::string& ascii_table() {
    return SJ("　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
              "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿"
              "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣　");
}

// Double-byte characters of bytes 0xA0-0xDF (half-width katakana and punctuation).
const std::string& kana_table() {
    return SJ("　。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
              "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
}

void append_entry(std::string& out, const std::string& table, size_t index) {
    out.append(table, index * 2, 2);
}

// ｶ-ﾄ and ﾊ-ﾎ take the voiced mark; ﾊ-ﾎ also the semi-voiced one.
bool takes_voiced(std::uint8_t b) { return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE); }
bool takes_semi_voiced(std::uint8_t b) { return b >= 0xCA && b <= 0xCE; }

}  // namespace

std::string fullwidth_text(std::string_view text) {
    if (text.size() > kMaxFullwidthSource) {
        raise_error(ErrorNumber::StringTooLong, kInfoFullwidthLength);
        return {};
    }
    const std::string& ascii = ascii_table();
    const std::string& kana = kana_table();
    std::string out;
    out.reserve(text.size() * 2);
    // The half-width kana written last, when the character before a mark was one (a trail
    // byte of a double-byte character with the same value does not count).
    std::uint8_t last_kana = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        const std::uint8_t before = last_kana;
        last_kana = 0;
        if (cp932::is_lead(b)) {
            out += text[i];
            if (i + 1 < text.size()) out += text[++i];
        } else if (b >= 0x20 && b <= 0x7F) {
            append_entry(out, ascii, b - 0x20u);
        } else if (b == 0xDE && takes_voiced(before)) {
            out.back() = static_cast<char>(out.back() + 1);
        } else if (b == 0xDF && takes_semi_voiced(before)) {
            out.back() = static_cast<char>(out.back() + 2);
        } else if (b >= 0xA0 && b <= 0xDF) {
            append_entry(out, kana, b - 0xA0u);
            last_kana = b;
        } else {
            out += SJ("■");
        }
    }
    return out;
}

}  // namespace quarn
