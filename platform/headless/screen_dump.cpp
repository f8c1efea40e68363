// Screen dumps of the scripted mode: NAME.txt, NAME.col and NAME.png from a presented screen.
#include "platform/headless/screen_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/paint/compose.h"
#include "base/cp932.h"
#include "platform/common/png_writer.h"

namespace quarn::platform::headless {
namespace {

int rows_of(const ScreenImage& screen) { return std::min<int>(screen.rows, static_cast<int>(screen.cells.size())); }
int columns_of(const ScreenImage& screen) { return std::clamp(screen.columns, 0, kMaxColumns); }

// A single-byte cell: printable ASCII, half-width katakana, and nothing else.
char32_t single_cell(std::uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) return b;
    if (b >= 0xA1 && b <= 0xDF) return 0xFF61 + (b - 0xA1);
    return cp932::kReplacement;
}

// Writes `content` as the file `path`; on failure reports why on `errors`.
bool write_file(const std::filesystem::path& path, const std::string& content, std::ostream& errors) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    int error = errno;
    if (file != nullptr && std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) errors << "quarn: cannot write the dump file " << path.string() << ": " << std::strerror(error) << '\n';
    return ok;
}

}  // namespace

std::string screen_text(const ScreenImage& screen) {
    std::string out;
    const int columns = columns_of(screen);
    for (int r = 0; r < rows_of(screen); ++r) {
        const CellRow& row = screen.cells[r];
        for (int c = 0; c < columns; ++c) {
            char32_t ch = cp932::kReplacement;
            if (row.marker[c] == kSingle) {
                ch = single_cell(row.chars[c]);
            } else if (row.marker[c] == kLead && c + 1 < columns && row.marker[c + 1] == kTrail) {
                ch = cp932::double_to_unicode(row.chars[c], row.chars[c + 1]);
                if (ch == 0) ch = cp932::kReplacement;
                ++c;
            }
            cp932::append_utf8(out, ch);
        }
        out += '\n';
    }
    return out;
}

std::string screen_colours(const ScreenImage& screen) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const int columns = columns_of(screen);
    for (int r = 0; r < rows_of(screen); ++r) {
        for (int c = 0; c < columns; ++c) out += kHex[screen.cells[r].colour[c] & 0x0F];
        out += '\n';
    }
    return out;
}

bool write_screen_dump(const std::string& dir, const std::string& name, const ScreenImage& screen,
                       const CellFont& font, std::ostream& errors, std::optional<CardLanguage> card) {
    const std::filesystem::path base = std::filesystem::path(dir) / name;
    auto with = [&base](const char* extension) { return std::filesystem::path(base) += extension; };

    bool ok = write_file(with(".txt"), screen_text(screen), errors);
    ok = write_file(with(".col"), screen_colours(screen), errors) && ok;

    std::vector<Rgb> pixels;
    compose_frame(screen, font, pixels);
    if (card) paint_key_card(screen, font, *card, pixels);
    if (!write_png(with(".png").string(), pixels, screen.width_px(), screen.height_px())) {
        errors << "quarn: cannot write the dump file " << with(".png").string() << '\n';
        ok = false;
    }
    return ok;
}

}  // namespace quarn::platform::headless
