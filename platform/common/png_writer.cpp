// PNG output through libpng, written to a temporary name and renamed when complete.
#include "platform/common/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace quarn {

bool write_png(const std::string& path, const std::vector<platform::Rgb>& pixels, int width, int height) {
    // Checking the product here means every index in the row loop below stays inside `pixels`.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // The file is written under a temporary name and renamed only when complete, so `path` never
    // holds half an image.
    const std::string temp = path + ".part";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // volatile is needed because `ok` changes after setjmp and is read after a possible longjmp,
    // when an ordinary local would have an indeterminate value.
    volatile bool ok = png && info;
    // libpng jumps back here on any error; `ok` then turns false, the writing is skipped and only
    // the cleanup below runs.
    if (ok && setjmp(png_jmpbuf(png))) ok = false;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A pixel 0x123456 gives the bytes 0x12, 0x34 and 0x56, in red, green, blue order.
                platform::Rgb p = pixels[static_cast<size_t>(y * width + x)];
                row[static_cast<size_t>(x * 3)] = static_cast<png_byte>(p >> 16);
                row[static_cast<size_t>(x * 3 + 1)] = static_cast<png_byte>(p >> 8);
                row[static_cast<size_t>(x * 3 + 2)] = static_cast<png_byte>(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Null is passed for whichever structure was never created.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose can fail while flushing buffered data, and that counts as a failed write.
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    // On any failure the temporary file is removed and `path` is left as it was.
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace quarn
