// CP932 conversions: the bytes that differ from plain Shift-JIS, NEC rows, kana, round trips.
#include "base/cp932.h"

#include <gtest/gtest.h>

namespace quarn::cp932 {
namespace {

TEST(Cp932, SingleBytes) {
    EXPECT_EQ(single_to_unicode(0x41), U'A');
    EXPECT_EQ(single_to_unicode(0x5C), U'\\');  // not the yen sign
    EXPECT_EQ(single_to_unicode(0x7E), U'~');   // not the overline
    EXPECT_EQ(single_to_unicode(0xB1), U'ｱ');
    EXPECT_EQ(single_to_unicode(0xDF), U'ﾟ');
}

TEST(Cp932, DoubleBytesIncludingTheNecRows) {
    EXPECT_EQ(double_to_unicode(0x81, 0xA1), U'■');
    EXPECT_EQ(double_to_unicode(0x81, 0x9A), U'★');
    EXPECT_EQ(double_to_unicode(0x87, 0x40), U'①');
    EXPECT_EQ(double_to_unicode(0x82, 0xA0), U'あ');
    EXPECT_EQ(double_to_unicode(0x85, 0x40), 0u);  // an empty row
}

TEST(Cp932, FromAndToUtf8) {
    EXPECT_EQ(from_utf8("■"), "\x81\xA1");
    EXPECT_EQ(from_utf8("①ｱ\\"), "\x87\x40\xB1\\");
    EXPECT_EQ(from_utf8("a😀b"), "a?b");
    EXPECT_EQ(to_utf8("\x82\xA0\x41\xB1"), "あAｱ");
    EXPECT_EQ(to_utf8("\x82"), "\xEF\xBF\xBD");  // a lone lead byte
    EXPECT_EQ(SJ("漢字"), from_utf8("漢字"));
}

}  // namespace
}  // namespace quarn::cp932
