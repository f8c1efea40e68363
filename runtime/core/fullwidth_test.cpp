// The full-width form of a text.
#include <sys/mman.h>

#include "runtime/core/number_text.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

struct FullwidthCase {
    std::string source;  // CP932
    std::string expected;
};

// Marks join only after ｶ-ﾄ (voiced) and ﾊ-ﾎ (both). After any other kana, a blank or a second
// mark, they stay separate full-width marks. A lead byte and its trail byte are copied as a pair,
// so a following mark does not join. A lead byte at the end is copied alone.
TEST(Fullwidth, Texts) {
    const FullwidthCase cases[] = {
        {SJ("#*$G"), SJ("＃＊＄Ｇ")},
        {SJ("AZaz09"), SJ("ＡＺａｚ０９")},
        {" !()+,-./:;<=>?@[]^_`{|}", SJ("　！（）＋，－．／：；＜＝＞？＠［］＾＿｀｛｜｝")},
        {"\"'\\~\x7F", SJ("”’￥￣　")},
        {SJ("｡｢｣､･ｦｧｯｰｱﾝ"), SJ("。「」、・ヲァッーアン")},
        {"\xA0", SJ("　")},
        // voiced and semi-voiced marks
        {SJ("ｶﾞ"), SJ("ガ")},
        {SJ("ﾄﾞ"), SJ("ド")},
        {SJ("ﾊﾞﾋﾟ"), SJ("バピ")},
        {SJ("ﾎﾟ"), SJ("ポ")},
        {SJ("ｱﾞ"), SJ("ア゛")},
        {SJ("ｳﾞ"), SJ("ウ゛")},
        {SJ("ｶﾟ"), SJ("カ゜")},
        {SJ("ﾅﾞ"), SJ("ナ゛")},
        {SJ("ﾞﾟ"), SJ("゛゜")},
        {SJ("ｶﾞﾞ"), SJ("ガ゛")},
        {SJ("ﾎﾟﾟ"), SJ("ポ゜")},
        {SJ("ｶ ﾞ"), SJ("カ　゛")},
        // double-byte characters are copied; a trail byte that looks like ｶ takes no mark
        {SJ("漢字A"), SJ("漢字Ａ")},
        {"\x88\xB6\xDE", "\x88\xB6" + SJ("゛")},
        {"A\x88", SJ("Ａ") + "\x88"},
        // everything else
        {std::string("\x00\x1F\x80\xFD\xFF", 5), SJ("■■■■■")},
        {"", ""},
    };
    for (const FullwidthCase& c : cases)
        EXPECT_EQ(cp932::to_utf8(fullwidth_text(c.source)), cp932::to_utf8(c.expected))
            << "source " << cp932::to_utf8(c.source);
}

TEST(Fullwidth, EveryPrintableByteBecomesOneDoubleByteCharacter) {
    const std::string box = SJ("■");
    // Lead bytes are skipped because alone they form no character. Every other byte becomes
    // exactly one valid double-byte character: the box for bytes outside 0x20-0x7F and 0xA0-0xDF,
    // a converted character otherwise.
    for (int b = 0; b < 256; ++b) {
        if (cp932::is_lead(static_cast<std::uint8_t>(b))) continue;
        const std::string out = fullwidth_text(std::string(1, static_cast<char>(b)));
        ASSERT_EQ(out.size(), 2u) << "byte " << b;
        EXPECT_TRUE(cp932::is_lead(static_cast<std::uint8_t>(out[0]))) << "byte " << b;
        EXPECT_NE(cp932::double_to_unicode(static_cast<std::uint8_t>(out[0]), static_cast<std::uint8_t>(out[1])), 0u)
            << "byte " << b;
        const bool convertible = (b >= 0x20 && b <= 0x7F) || (b >= 0xA0 && b <= 0xDF);
        EXPECT_EQ(out != box, convertible) << "byte " << b;
    }
}

class FullwidthLimit : public RuntimeTest {};

TEST_F(FullwidthLimit, SourceBeyondTwoToThe30IsError15) {
    // A mapped, never touched range: the length is refused before any byte is read.
    const size_t size = size_t{1} << 30;
    // With MAP_NORESERVE and nothing ever read, the 1 GiB mapping needs no memory. Its length,
    // 2^30, is one past kMaxFullwidthSource, so the length check raises error 15.
    void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    EXPECT_EQ(error_of([&] { fullwidth_text(std::string_view(static_cast<const char*>(memory), size)); }), 15);
    munmap(memory, size);
}

}  // namespace
}  // namespace quarn
