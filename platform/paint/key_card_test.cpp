// The key card: the choice of language, that its text fits the grid in CP932, and painting it.
#include "platform/paint/key_card.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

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

// The keys the README's key table names (the first column of the rows between its
// markers, split at " / "), which its own test checks against the program.
std::vector<std::string> readme_keys() {
    std::ifstream in(std::string(QUARN_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const auto begin = all.find("<!-- keys: begin -->"), end = all.find("<!-- keys: end -->");
    std::vector<std::string> keys;
    if (begin == std::string::npos || end == std::string::npos) return keys;
    std::istringstream table(all.substr(begin, end - begin));
    std::string row;
    while (std::getline(table, row)) {
        if (row.rfind("| ", 0) != 0 || row.rfind("| Key ", 0) == 0) continue;
        std::string first = row.substr(2, row.find(" |", 2) - 2);
        for (std::size_t at = 0; at <= first.size();) {
            const std::size_t slash = first.find(" / ", at);
            keys.push_back(first.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
            if (slash == std::string::npos) break;
            at = slash + 3;
        }
    }
    return keys;
}

// Whether `word` stands in `text` with no letter, digit or "+" right before or after it.
bool has_word(const std::string& text, const std::string& word) {
    auto joins = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+'; };
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        if ((at == 0 || !joins(text[at - 1])) && (after == text.size() || !joins(text[after]))) return true;
    }
    return false;
}

// Every key the README lists is on the card (the digits as the card's "1 - 9" range), but
// F1, the card's own key, which the window's title names.
TEST(KeyCard, ShowsEveryKeyTheReadmeLists) {
    const std::vector<std::string> keys = readme_keys();
    ASSERT_GE(keys.size(), 10u) << "the README's key table was not found";
    std::string card;
    for (const std::string& line : key_card_lines(CardLanguage::English)) card += " " + line + " ";
    EXPECT_NE(card.find("1 - 9"), std::string::npos);
    for (const std::string& key : keys) {
        if (key == "F1" || (key.size() == 1 && key[0] >= '1' && key[0] <= '9')) continue;
        EXPECT_TRUE(has_word(card, key)) << key << " is in the README's key table but not on the card";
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
