// The prepared CP932 tables answer as the converter they were made from, code by code.
#include "base/cp932_prepared.h"

#include <gtest/gtest.h>

#include "base/cp932.h"

namespace quarn::cp932 {
namespace {

TEST(Cp932Prepared, DecodesEveryCodeAsTheConverter) {
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(prepared::single_to_unicode(static_cast<std::uint8_t>(b)), single_to_unicode(static_cast<std::uint8_t>(b)))
            << b;
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail) {
            const auto l = static_cast<std::uint8_t>(lead);
            const auto t = static_cast<std::uint8_t>(trail);
            ASSERT_EQ(prepared::double_to_unicode(l, t), double_to_unicode(l, t)) << lead << " " << trail;
        }
}

TEST(Cp932Prepared, EncodesEveryCharacterOfThePlaneAsTheConverter) {
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string utf8;
        append_utf8(utf8, c);
        ASSERT_EQ(prepared::from_utf8(utf8), from_utf8(utf8)) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Cp932Prepared, MalformedTextAsTheConverter) {
    const char* cases[] = {
        "a\x80z",               // a lone continuation byte
        "\xC3",                 // cut short
        "\xE3\x81",             // cut short after two of three
        "\xC0\xAF",             // overlong slash
        "\xED\xA0\x80",         // a surrogate
        "\xF4\x90\x80\x80",     // past U+10FFFF
        "\xF0\x9F\x98\x80x",    // outside CP932
        "\xFF\xFEz",            // bytes that never begin a character
        "ア\xE3\x82イ",         // a cut character between two whole ones
        "〜～－−¥\\",            // characters with two forms in Shift-JIS codings
    };
    for (const char* text : cases) EXPECT_EQ(prepared::from_utf8(text), from_utf8(text)) << text;
}

}  // namespace
}  // namespace quarn::cp932
