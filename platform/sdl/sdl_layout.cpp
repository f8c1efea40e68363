// Where the picture goes: the window's whole-number scale and the letterboxed picture rectangle.
#include "platform/sdl/sdl_layout.h"

#include <algorithm>
#include <cstdint>

namespace quarn::platform::sdl {
namespace {

constexpr int kMinimumScale = 2;
// Room left for a title bar and borders, which are unknown before the window exists.
constexpr int kDecorationWidth_px = 32;
constexpr int kDecorationHeight_px = 64;

}  // namespace

int fitting_scale(int usable_w, int usable_h, int picture_w, int picture_h) {
    if (picture_w <= 0 || picture_h <= 0) return kMinimumScale;
    const int scale = std::min((usable_w - kDecorationWidth_px) / picture_w, (usable_h - kDecorationHeight_px) / picture_h);
    return std::max(scale, kMinimumScale);
}

SDL_Rect picture_rect(int out_w, int out_h, int picture_w, int picture_h) {
    if (out_w <= 0 || out_h <= 0 || picture_w <= 0 || picture_h <= 0) return SDL_Rect{0, 0, 0, 0};
    int w = 0;
    int h = 0;
    if (const int scale = std::min(out_w / picture_w, out_h / picture_h); scale >= 1) {
        w = picture_w * scale;
        h = picture_h * scale;
    } else if (std::int64_t{out_w} * picture_h <= std::int64_t{out_h} * picture_w) {
        w = out_w;
        h = static_cast<int>(std::int64_t{out_w} * picture_h / picture_w);
    } else {
        h = out_h;
        w = static_cast<int>(std::int64_t{out_h} * picture_w / picture_h);
    }
    return SDL_Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
}

}  // namespace quarn::platform::sdl
