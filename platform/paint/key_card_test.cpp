// The key card: the choice of language, that its text fits the grid in CP932, and painting it.
#include "platform/paint/key_card.h"

#include <gtest/gtest.h>

#include "base/cp932.h"

namespace quarn {
namespace {

using platform::Rgb;
using platform::ScreenImage;

TEST(KeyCard, LanguageFollowsTheFirstLocaleVariableThatIsSet) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        CardLanguage expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, CardLanguage::English},
        {nullptr, nullptr, "ja_JP.UTF-8", CardLanguage::Japanese},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", CardLanguage::Japanese},
        {nullptr, "C", "ja_JP.UTF-8", CardLanguage::English},
        {"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", CardLanguage::English},
        {"", "", "ja", CardLanguage::Japanese},  // an empty variable counts as not set
        {"C.UTF-8", nullptr, "ja_JP", CardLanguage::English},
        {nullptr, nullptr, "jp_JP", CardLanguage::English},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(card_language(c.lc_all, c.lc_messages, c.lang), c.expected)
            << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(KeyCard, EveryLineIsCp932AndFitsTheCard) {
    for (CardLanguage language : {CardLanguage::English, CardLanguage::Japanese}) {
        const auto& lines = key_card_lines(language);
        EXPECT_LE(static_cast<int>(lines.size()), kKeyCardRows);
        for (const std::string& line : lines) {
            EXPECT_EQ(cp932::to_utf8(cp932::from_utf8(line)), line) << "not all CP932: " << line;
            EXPECT_LE(key_card_cells(line), kKeyCardColumns) << line;
        }
    }
}

const CellFont& font() {
    static const CellFont set = CellFont::from(GlyphSet::load(QUARN_FONT_FILE));
    return set;
}

TEST(KeyCard, PaintsACentredBoxWithTextAndLeavesTheRestOfTheFrame) {
    ScreenImage screen;
    screen.cells.assign(24, platform::CellRow{});
    const Rgb ground = 0x123456;
    for (CardLanguage language : {CardLanguage::English, CardLanguage::Japanese}) {
        std::vector<Rgb> pixels(static_cast<size_t>(screen.width_px() * screen.height_px()), ground);
        paint_key_card(screen, font(), language, pixels);
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * screen.width_px() + x)]; };
        // The box is 76 cells wide and two rows taller than the text, centred on the grid.
        const int rows = static_cast<int>(key_card_lines(language).size()) + 2;
        const int top = (24 - rows) / 2 * 16;
        const int bottom = top + rows * 16;
        EXPECT_EQ(at(0, 0), ground);
        EXPECT_EQ(at(2 * 8 - 1, 200), ground);
        EXPECT_EQ(at(78 * 8, 200), ground);
        EXPECT_EQ(at(320, top - 1), ground);
        EXPECT_EQ(at(320, bottom), ground);
        EXPECT_NE(at(2 * 8, top), ground);
        EXPECT_NE(at(78 * 8 - 1, bottom - 1), ground);
        // The frame runs round it, and every text row except the blank ones has ink.
        EXPECT_EQ(at(2 * 8 + 4, 300), 0xFFFF00u);
        EXPECT_EQ(at(320, top + 8), 0xFFFF00u);
        const auto& lines = key_card_lines(language);
        for (size_t i = 0; i < lines.size(); ++i) {
            int ink = 0;
            for (int y = top + (static_cast<int>(i) + 1) * 16; y < top + (static_cast<int>(i) + 2) * 16; ++y)
                for (int x = 3 * 8; x < 77 * 8; ++x) ink += at(x, y) == 0xFFFFFF || at(x, y) == 0xFFFF00;
            EXPECT_EQ(ink > 0, !lines[i].empty()) << lines[i];
        }
    }
}

}  // namespace
}  // namespace quarn
