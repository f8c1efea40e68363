// png_compare A.png B.png: exits 0 when both pictures have the same size and pixels,
// else prints how they differ and exits 1 (2 when a file cannot be read).
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Filled by read_picture: four bytes a pixel, row after row.
struct Picture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgba;
};

bool read_picture(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::fprintf(stderr, "png_compare: %s: %s\n", path, image.message);
        return false;
    }
    // Asking for RGBA makes any source format decode to the same layout, so the two buffers
    // compare byte for byte.
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng pack the rows with no gap, which the index arithmetic in main
    // relies on.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "png_compare: %s: %s\n", path, image.message);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_compare A.png B.png\n");
        return 2;
    }
    Picture a, b;
    if (!read_picture(argv[1], a) || !read_picture(argv[2], b)) return 2;
    if (a.width != b.width || a.height != b.height) {
        std::printf("sizes differ: %ux%u and %ux%u\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    long differing = 0;
    long first = -1;
    // Only red, green and blue are compared: byte i + 3, the alpha, is skipped, so pixels that
    // differ only in alpha count as the same.
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) {
            if (first < 0) first = static_cast<long>(i / 4);
            ++differing;
        }
    }
    if (differing == 0) return 0;
    // The first differing pixel's index is split by the width: index 23 in a picture 10 wide gives
    // x=3, y=2.
    std::printf("%ld pixels differ, the first at x=%ld y=%ld\n", differing, first % static_cast<long>(a.width),
                first / static_cast<long>(a.width));
    return 1;
}
