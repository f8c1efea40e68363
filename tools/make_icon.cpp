// make_icon: draws the program's icon from the game's own look: the four kana of the title
// (ヨ ミ ト ネ) in their menu colours on the black of the text window, two by two, as the
// grid's glyph table draws them, each pixel made `scale` pixels square.
//   make_icon FONT.hex OUT.png SCALE
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "base/palette.h"
#include "platform/common/png_writer.h"
#include "platform/paint/cell_font.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_icon FONT.hex OUT.png SCALE\n";
        return 2;
    }
    const int scale = std::atoi(argv[3]);
    if (scale < 1 || scale > 16) {
        std::cerr << "make_icon: SCALE is 1 to 16\n";
        return 2;
    }
    try {
        const quarn::CellFont font = quarn::CellFont::load(argv[1]);
        // The title's letters and the colours the menu gives them.
        const struct {
            const char* utf8;
            int colour;
        } letters[] = {{"ヨ", 6}, {"ミ", 5}, {"ト", 4}, {"ネ", 3}};
        constexpr int kCell_px = 16;
        const int side_px = 2 * kCell_px * scale;
        std::vector<quarn::platform::Rgb> pixels(static_cast<std::size_t>(side_px * side_px),
                                                 quarn::palette::kBackground[0]);
        for (int i = 0; i < 4; ++i) {
            const std::string code = quarn::cp932::from_utf8(letters[i].utf8);
            const quarn::Glyph& glyph =
                font.pair(static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1]));
            const int left = (i % 2) * kCell_px, top = (i / 2) * kCell_px;
            // As the text window shows the colour number with its default display function.
            constexpr int kDefaultFunction = 4;
            const quarn::platform::Rgb ink = quarn::palette::resolve(letters[i].colour, kDefaultFunction, 0).text;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    if (!(glyph.rows[static_cast<std::size_t>(y)] & (0x8000u >> x))) continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            pixels[static_cast<std::size_t>(((top + y) * scale + dy) * side_px + (left + x) * scale + dx)] =
                                ink;
                }
            }
        }
        if (!quarn::write_png(argv[2], pixels, side_px, side_px)) {
            std::cerr << "make_icon: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "make_icon: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
