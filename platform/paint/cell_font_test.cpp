// The grid's glyphs over the real font: every double-byte character the game prints keeps
// its shape beside the kana, "～" is the wave dash, half-width stays half-width.
#include "platform/paint/cell_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/cp932.h"

namespace quarn {
namespace {

const GlyphSet& unifont() {
    static const GlyphSet set = GlyphSet::load(QUARN_FONT_FILE);
    return set;
}

const CellFont& font() {
    static const CellFont set = CellFont::from(unifont());
    return set;
}

struct Box {
    int left = 99, right = -1, top = 99, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool empty() const { return right < left; }
};

Box ink(const Glyph& g) {
    Box b;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (g.rows[static_cast<size_t>(y)] & (0x8000u >> x)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

const Glyph& glyph_of(const std::string& utf8) {
    const std::string sj = cp932::from_utf8(utf8);
    EXPECT_EQ(sj.size(), 2u) << utf8;
    return font().pair(static_cast<std::uint8_t>(sj[0]), static_cast<std::uint8_t>(sj[1]));
}

// Every double-byte character in the game's texts, and the full-width digits it makes.
std::set<std::string> characters_the_game_prints() {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUARN_SOURCE_DIR "/game")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            const size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            const std::string ch = s.substr(i, n);
            if (n > 1 && cp932::from_utf8(ch).size() == 2) out.insert(ch);
            i += n;
        }
    }
    for (const char* d : {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"}) out.insert(d);
    return out;
}

TEST(CellFont, EveryDoubleByteCharacterTheGamePrintsKeepsItsShape) {
    const std::set<std::string> chars = characters_the_game_prints();
    ASSERT_GT(chars.size(), 100u);
    for (const std::string& ch : chars) {
        SCOPED_TRACE(ch);
        const Box full = ink(glyph_of(ch));
        if (ch == "　") {
            EXPECT_TRUE(full.empty());
            continue;
        }
        ASSERT_FALSE(full.empty());
        // Drawn from a half-width glyph, it is scaled the same both ways: never flatter or
        // thinner than the font draws it.
        const std::string sj = cp932::from_utf8(ch);
        const char32_t u = cp932::double_to_unicode(static_cast<std::uint8_t>(sj[0]), static_cast<std::uint8_t>(sj[1]));
        const Glyph& source = unifont().find(u);
        if (source.width == 8 && ch != "～") {
            const Box narrow = ink(source);
            EXPECT_EQ(full.width() * narrow.height(), full.height() * narrow.width());
        }
    }
}

TEST(CellFont, SymbolsStandAsLargeAsTheKanaBesideThem) {
    int kana_width = 0, kana_height = 0;
    for (const char* k : {"ヨ", "ミ", "ト", "ネ"}) {
        kana_width = std::max(kana_width, ink(glyph_of(k)).width());
        kana_height = std::max(kana_height, ink(glyph_of(k)).height());
    }
    // ("＊" is drawn smaller by design, as on a Japanese console: it is only held to its font shape.)
    for (const char* symbol : {"■", "★", "①", "②", "③", "Ｇ", "＞", "＃", "０", "７", "９"}) {
        SCOPED_TRACE(symbol);
        const Box b = ink(glyph_of(symbol));
        EXPECT_GE(4 * b.height(), 3 * kana_height);
        EXPECT_GE(4 * b.width(), 2 * kana_width);  // digits and letters are narrower than kana, not flat
        EXPECT_GE(b.left + b.right, 12);          // centred in the two cells
        EXPECT_LE(b.left + b.right, 18);
    }
    const Box square = ink(glyph_of("■"));
    EXPECT_EQ(square.width(), square.height());
}

TEST(CellFont, TheWaveDashCrossesTheMiddleAndHalfWidthStaysHalf) {
    const Box wave = ink(glyph_of("～"));
    EXPECT_GE(wave.width(), 12);
    EXPECT_GE(wave.top, 4);
    EXPECT_LE(wave.bottom, 11);
    EXPECT_EQ(font().single(0xA5).width, 8);  // "･"
    EXPECT_FALSE(ink(font().single(0xA5)).empty());
    EXPECT_EQ(font().single('A').width, 8);
}

// A half-width glyph given by rows of '#' and '.', 8 wide.
Glyph narrow(std::initializer_list<std::pair<int, const char*>> rows) {
    Glyph g;
    g.width = 8;
    for (const auto& [y, bits] : rows)
        for (int x = 0; bits[x]; ++x)
            if (bits[x] == '#') g.rows[static_cast<size_t>(y)] |= static_cast<std::uint16_t>(0x8000u >> x);
    return g;
}

TEST(CellFont, FullWidthFormsOfHalfWidthGlyphs) {
    struct Case {
        const char* what;
        Glyph source;
        Box want;
    } cases[] = {
        {"a small square doubles and is centred", narrow({{7, "###"}, {8, "###"}, {9, "###"}}), {5, 10, 5, 10}},
        {"a tall letter keeps its size, centred across", narrow({{2, "##"}, {12, "##"}}), {7, 8, 2, 12}},
        {"an accent stays at the top", narrow({{1, ".##"}, {2, ".##"}}), {6, 9, 1, 4}},
        {"an underline stays at the bottom", narrow({{15, "######"}}), {2, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Glyph wide = full_width_form(c.source);
        EXPECT_EQ(wide.width, 16);
        const Box b = ink(wide);
        EXPECT_EQ(b.left, c.want.left);
        EXPECT_EQ(b.right, c.want.right);
        EXPECT_EQ(b.top, c.want.top);
        EXPECT_EQ(b.bottom, c.want.bottom);
    }
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The table the build prepared is the one reading the font makes, glyph for glyph; any
// other font file is read.
TEST(CellFont, ThePreparedTableIsTheFontsOwn) {
    const std::optional<CellFont> prepared = CellFont::prepared(QUARN_FONT_FILE);
    ASSERT_TRUE(prepared.has_value());
    auto same = [](const Glyph& a, const Glyph& b) { return a.width == b.width && a.rows == b.rows; };
    for (int b = 0; b < 256; ++b) EXPECT_TRUE(same(prepared->singles()[b], font().singles()[b])) << b;
    int differing = 0;
    for (int i = 0; i < CellFont::kDoubleSlots; ++i) differing += !same(prepared->doubles()[i], font().doubles()[i]);
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(CellFont::prepared("/elsewhere/unifont.hex").has_value());

    // A copy shows the same glyphs (copies are what is tested here, so they are not references).
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const CellFont copy = *prepared;
    EXPECT_TRUE(same(copy.pair(0x82, 0xA0), font().pair(0x82, 0xA0)));
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const CellFont built_copy = font();
    EXPECT_TRUE(same(built_copy.pair(0x82, 0xA0), font().pair(0x82, 0xA0)));
    EXPECT_NE(built_copy.doubles(), font().doubles());  // its own table, not the other's
}

}  // namespace
}  // namespace quarn
