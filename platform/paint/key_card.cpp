// The key card's text in English and Japanese, the choice by locale, and painting it.
#include "platform/paint/key_card.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/cp932.h"

namespace quarn {
namespace {

using platform::Rgb;

// Short forms of the README's key table and how-to-play, in the same words.
const std::vector<std::string> kEnglish = {
    "QUARN - keys and rules",
    "",
    "Play    Left / Right  move the piece       Down  drop it fast",
    "        Space  turn it round (falling <-> rising); each time its",
    "               digit becomes its complement to ten (3 <-> 7)",
    "        P  pause (P or Esc goes on)        Esc  leave the stage",
    "Menus   1 - 9  choose the item of that number    Enter  end typing",
    "        Y / N  after a game over: play again, or back to the menu",
    "Window  Alt+Enter / F11  fullscreen        Ctrl+C  stop the program",
    "",
    "- A piece that lands adds to the digits 1-3 below it and 1-2 beside",
    "  it; a group that sums to 10 (20, 30, 40) is cleared.",
    "- A rising piece breaks a block #, turns a star block * into a digit.",
    "- A reflector $ sends a rising piece down again.",
    "- Take a G for 500; taking the last G wipes the whole field.",
    "- Bullets are the pieces left: none left, or a full field, ends it.",
    "- Continue point: menu 2 starts after the last stage cleared.",
    "- Endurance mode (menu 4): rows drop in, the fall gets faster.",
    "",
    "Any key closes this card.",
};

// Every line must convert to CP932 and fit kKeyCardColumns cells, with a full-width character
// counted as two cells.
const std::vector<std::string> kJapanese = {
    "QUARN  キーと遊び方",
    "",
    "プレイ      ← →  ピースを動かす        ↓  速く落とす",
    "            スペース  ピースを反転（落下 ⇔ 上昇）。そのたびに",
    "                      数字は 10 の補数に変わる（3 ⇔ 7）",
    "            P  一時停止（P か Esc で再開）  Esc  ステージをやめる",
    "メニュー    1～9  その番号の項目を選ぶ    Enter  入力の終わり",
    "            Y / N  ゲームオーバーの後：もう一度／メニューへ",
    "ウィンドウ  Alt+Enter / F11  全画面     Ctrl+C  プログラムを止める",
    "",
    "・着地したピースは下 1～3 マスと左右 1～2 マスの数字と足され、",
    "  和が 10（20・30・40）になる組は消えます。",
    "・上昇中のピースはブロック # を壊し、スターブロック * を数字に。",
    "・リフレクター $ は上昇中のピースを下へ跳ね返します。",
    "・G を取ると 500 点。最後の G を取るとフィールド全体が消えます。",
    "・弾は残りのピース数。尽きるかフィールドがあふれると終わり。",
    "・コンティニュー：メニュー 2 で最後にクリアしたステージの次から。",
    "・耐久モード（メニュー 4）：数字の行が降りてきて、落下が速くなる。",
    "",
    "何かキーを押すと閉じます。",
};

// Colours are 0x00RRGGBB, like the pixels they are written into.
constexpr Rgb kCardBack = 0x000080;
constexpr Rgb kCardFrame = 0xFFFF00;
constexpr Rgb kCardTitle = 0xFFFF00;
constexpr Rgb kCardText = 0xFFFFFF;

// Only the prefix is tested: "ja_JP.UTF-8" and "ja" match, while "jp_JP" does not.
bool starts_with_ja(const char* value) { return std::string_view(value).starts_with("ja"); }

// Clips the rectangle to the frame, so a box wider or taller than the frame, or one starting at a
// negative offset, paints only the part that falls inside.
void fill(std::vector<Rgb>& pixels, int width, int height, int x0, int y0, int w, int h, Rgb colour) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
}

// Writes only the set bits in `colour`; unset bits keep what is beneath, here the box background.
// Rows and columns past the bottom or right edge are cut off.
void glyph_at(std::vector<Rgb>& pixels, int width, int height, const Glyph& glyph, int x0, int y0, Rgb colour) {
    for (int r = 0; r < 16 && y0 + r < height; ++r) {
        const std::uint16_t bits = glyph.rows[static_cast<size_t>(r)];
        for (int x = 0; x < glyph.width && x0 + x < width; ++x)
            if (bits & (0x8000u >> x))
                pixels[static_cast<size_t>(y0 + r) * static_cast<size_t>(width) + static_cast<size_t>(x0 + x)] = colour;
    }
}

}  // namespace

// The first variable that is set and not empty decides even when it is not Japanese: LC_MESSAGES
// "C" with LANG "ja_JP.UTF-8" gives English.
CardLanguage card_language(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang})
        if (value != nullptr && *value != '\0') return starts_with_ja(value) ? CardLanguage::Japanese : CardLanguage::English;
    return CardLanguage::English;
}

CardLanguage card_language_from_environment() {
    return card_language(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

const std::vector<std::string>& key_card_lines(CardLanguage language) {
    return language == CardLanguage::Japanese ? kJapanese : kEnglish;
}

// A CP932 single-byte character takes one cell and a double-byte one takes two, so the byte count
// equals the cell count.
int key_card_cells(const std::string& utf8_line) { return static_cast<int>(cp932::from_utf8(utf8_line).size()); }

void paint_key_card(const platform::ScreenImage& screen, const CellFont& font, CardLanguage language,
                    std::vector<Rgb>& pixels) {
    const int width = screen.width_px();
    const int height = screen.height_px();
    // A buffer that is not exactly one pixel per screen pixel is left untouched.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    const std::vector<std::string>& lines = key_card_lines(language);
    const int cw = screen.cell_width;
    const int ch = screen.cell_height;

    // Two cells of margin left and right, one above and below, for the frame.
    const int box_columns = kKeyCardColumns + 4;
    const int box_rows = static_cast<int>(lines.size()) + 2;
    // Integer division centres the box. An 80-column grid and a 76-column box give (80-76)/2 = 2
    // cells, so x0 is 16 pixels with 8-pixel cells.
    const int x0 = (screen.columns - box_columns) / 2 * cw;
    // The 20 English lines make a 22-row box, which on 24 rows starts (24-22)/2 = 1 row down.
    const int y0 = (screen.rows - box_rows) / 2 * ch;
    const int w = box_columns * cw;
    const int h = box_rows * ch;
    fill(pixels, width, height, x0, y0, w, h, kCardBack);
    // The frame is a 2-pixel line half a cell inside the box edge. The four fills below draw its
    // top, bottom, left and right sides.
    const int inset_x = cw / 2;
    const int inset_y = ch / 2;
    const int line = 2;
    fill(pixels, width, height, x0 + inset_x, y0 + inset_y, w - 2 * inset_x, line, kCardFrame);
    fill(pixels, width, height, x0 + inset_x, y0 + h - inset_y - line, w - 2 * inset_x, line, kCardFrame);
    fill(pixels, width, height, x0 + inset_x, y0 + inset_y, line, h - 2 * inset_y, kCardFrame);
    fill(pixels, width, height, x0 + w - inset_x - line, y0 + inset_y, line, h - 2 * inset_y, kCardFrame);

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = cp932::from_utf8(lines[i]);
        // The first and last lines are centred in the title colour; every other line starts two
        // cells in, past the margin cell and the frame.
        const bool centred = i == 0 || i + 1 == lines.size();
        const int cells = static_cast<int>(text.size());
        // The 22-cell English title starts (76-22)/2 = 27 cells from the box's left edge.
        int x = x0 + (centred ? (box_columns - cells) / 2 : 2) * cw;
        // Line i goes on box row i+1, below the top margin row.
        const int y = y0 + (static_cast<int>(i) + 1) * ch;
        const Rgb colour = centred ? kCardTitle : kCardText;
        for (size_t b = 0; b < text.size(); ++b) {
            const auto byte = static_cast<std::uint8_t>(text[b]);
            // A lead byte with a following byte is painted as one two-cell glyph. A lead byte at
            // the very end has no partner, so it is painted as a single cell.
            if (cp932::is_lead(byte) && b + 1 < text.size()) {
                glyph_at(pixels, width, height, font.pair(byte, static_cast<std::uint8_t>(text[b + 1])), x, y, colour);
                x += 2 * cw;
                ++b;
            } else {
                glyph_at(pixels, width, height, font.single(byte), x, y, colour);
                x += cw;
            }
        }
    }
}

}  // namespace quarn
