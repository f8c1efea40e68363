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
#include "platform/common/screen_text.h"

namespace quarn::platform::headless {
namespace {

// Writes `content` as the file `path`; on failure reports why on `errors`.
bool write_file(const std::filesystem::path& path, const std::string& content, std::ostream& errors) {
    // "wb" truncates any earlier dump of the same name and writes the bytes untranslated.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // errno is saved before fclose can change it, so the message names the failure of the open or
    // the write.
    int error = errno;
    // A failing fclose can lose buffered bytes, so it fails the write too; its errno replaces the
    // saved one only when nothing failed before it.
    if (file != nullptr && std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) errors << "quarn: cannot write the dump file " << path.string() << ": " << std::strerror(error) << '\n';
    return ok;
}

}  // namespace

bool write_screen_dump(const std::string& dir, const std::string& name, const ScreenImage& screen,
                       const CellFont& font, std::ostream& errors, std::optional<CardLanguage> card) {
    const std::filesystem::path base = std::filesystem::path(dir) / name;
    // The copy keeps `base` intact, because += appends in place and adds no separator: base
    // "out/shot" gives "out/shot.txt", then "out/shot.col".
    auto with = [&base](const char* extension) { return std::filesystem::path(base) += extension; };

    bool ok = write_file(with(".txt"), screen_text(screen), errors);
    // The write comes before `&& ok` so that a failed .txt does not short-circuit the .col away.
    ok = write_file(with(".col"), screen_colours(screen), errors) && ok;

    std::vector<Rgb> pixels;
    compose_frame(screen, font, pixels);
    if (card) paint_key_card(screen, font, *card, pixels);
    // write_png gives no reason, so only the file is named.
    if (!write_png(with(".png").string(), pixels, screen.width_px(), screen.height_px())) {
        errors << "quarn: cannot write the dump file " << with(".png").string() << '\n';
        ok = false;
    }
    return ok;
}

}  // namespace quarn::platform::headless
