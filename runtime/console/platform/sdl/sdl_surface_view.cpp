// The window-surface path: changed parts of the frame scaled into the window's surface.
#include "runtime/console/platform/sdl/sdl_surface_view.h"

#include <algorithm>
#include <cstring>

#include "runtime/console/platform/sdl/sdl_layout.h"

namespace quarn::platform::sdl {
namespace {

// Changes are gathered per band of this many grid rows (one text row), so that a move of
// one cell updates a few small rectangles of the window.
constexpr int kBand_px = 16;

// The first window coordinate whose nearest grid pixel is at or after `grid`, for a
// picture of `size` window pixels over `grid_size` grid pixels starting at `origin`.
int window_at(int grid, int grid_size, int size, int origin) {
    // Rounds up: the first window coordinate is ceil(grid * size / grid_size). This matches the
    // floor mapping that paint uses from window back to grid. For example, grid 1 with grid_size
    // 640 over size 1000 gives (1000 + 639) / 640 = 2; window column 2 maps back to floor(2 * 640
    // / 1000) = 1 and column 1 to 0. The product is taken in long long so that large sizes do not
    // overflow int.
    return origin + static_cast<int>((static_cast<long long>(grid) * size + grid_size - 1) / grid_size);
}

}  // namespace

void SurfaceView::show(SDL_Window* window, const std::vector<Rgb>& frame, int width_px, int height_px) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    // A new size, or a frame whose length differs from the stored one, cannot be compared row by
    // row against `frame_`, so the whole window is painted instead.
    if (width_px != width_px_ || height_px != height_px_ || frame_.size() != frame.size()) whole_ = true;
    if (whole_) {
        // The new frame is stored before `redraw` because `redraw` and `paint` read only `frame_`.
        frame_ = frame;
        width_px_ = width_px;
        height_px_ = height_px;
        redraw(window);
        return;
    }
    // The window rectangle that the grid is scaled into; `paint` uses its x, y as origin and its
    // w, h as size.
    const SDL_Rect picture = picture_rect(surface->w, surface->h, width_px_, height_px_);
    std::vector<SDL_Rect> changed;
    // If the lock fails, `frame_` still holds the old pixels, so the same changes are found again
    // on the next show.
    if (SDL_LockSurface(surface) != 0) return;
    // Each band of up to 16 rows gives at most one rectangle, from the leftmost first change to
    // the rightmost last change among its rows.
    for (int y0 = 0; y0 < height_px_; y0 += kBand_px) {
        const int y1 = std::min(y0 + kBand_px, height_px_);
        // Starting with x0 = width and x1 = 0 leaves x0 >= x1 when no row of the band changed.
        int x0 = width_px_;
        int x1 = 0;
        for (int y = y0; y < y1; ++y) {
            const Rgb* now = frame.data() + static_cast<size_t>(y) * static_cast<size_t>(width_px_);
            const Rgb* was = frame_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_px_);
            int first = 0;
            while (first < width_px_ && now[first] == was[first]) ++first;
            if (first == width_px_) continue;
            int last = width_px_ - 1;
            while (now[last] == was[last]) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
        }
        if (x0 >= x1) continue;
        // Only the changed columns are copied into `frame_`, before painting, because `paint`
        // reads `frame_`. The band's unchanged rows copy equal pixels.
        for (int y = y0; y < y1; ++y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_px_);
            std::copy(frame.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(x0)),
                      frame.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(x1)),
                      frame_.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(x0)));
        }
        // The window rectangle can be empty when the picture is smaller than the grid; such a band
        // is not sent for update.
        const SDL_Rect r = paint(surface, picture, x0, y0, x1, y1);
        if (r.w > 0 && r.h > 0) changed.push_back(r);
    }
    SDL_UnlockSurface(surface);
    // All bands go to the window in one update call, after the surface is unlocked.
    if (!changed.empty()) SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
}

void SurfaceView::redraw(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    // Clearing to black first leaves the window outside the picture black.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // Before any frame was stored, the window shows only black.
    if (!frame_.empty()) {
        const SDL_Rect picture = picture_rect(surface->w, surface->h, width_px_, height_px_);
        if (SDL_LockSurface(surface) != 0) return;
        paint(surface, picture, 0, 0, width_px_, height_px_);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window);
    // This is reached only after the update, so an early return on a failed lock keeps the next
    // show whole.
    whole_ = false;
}

SDL_Rect SurfaceView::paint(SDL_Surface* surface, const SDL_Rect& picture, int x0, int y0, int x1, int y1) const {
    const int wx0 = window_at(x0, width_px_, picture.w, picture.x);
    const int wx1 = window_at(x1, width_px_, picture.w, picture.x);
    const int wy0 = window_at(y0, height_px_, picture.h, picture.y);
    const int wy1 = window_at(y1, height_px_, picture.h, picture.y);
    // A 32-bit surface with the 0x00RRGGBB layout of Rgb takes frame pixels as they are; any other
    // format goes through SDL_MapRGB per pixel.
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
                        surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    // Which grid column each window column of the rectangle shows.
    std::vector<int> source_x(static_cast<size_t>(std::max(wx1 - wx0, 0)));
    for (int wx = wx0; wx < wx1; ++wx) {
        // Window column to grid column by floor: width 640 over picture.w 1280 maps window column
        // 5 (with x 0) to 5 * 640 / 1280 = 2.
        source_x[static_cast<size_t>(wx - wx0)] =
            static_cast<int>(static_cast<long long>(wx - picture.x) * width_px_ / picture.w);
    }
    const int bytes = surface->format->BytesPerPixel;
    const size_t span = static_cast<size_t>(std::max(wx1 - wx0, 0)) * static_cast<size_t>(bytes);
    const Rgb* previous_row = nullptr;
    for (int wy = wy0; wy < wy1; ++wy) {
        const int gy = static_cast<int>(static_cast<long long>(wy - picture.y) * height_px_ / picture.h);
        const Rgb* source = frame_.data() + static_cast<size_t>(gy) * static_cast<size_t>(width_px_);
        auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<size_t>(wy) * static_cast<size_t>(surface->pitch);
        std::uint8_t* out = line + static_cast<size_t>(wx0) * static_cast<size_t>(bytes);
        // When scaling up, successive window rows show the same grid row; the row just painted
        // above is reused. `previous_row` starts null, so the first row is always converted.
        if (source == previous_row) {
            // The same grid row as the window row above: copy that.
            std::memcpy(out, out - surface->pitch, span);
            continue;
        }
        previous_row = source;
        if (direct) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(out);
            for (size_t i = 0; i < source_x.size(); ++i) pixels[i] = source[source_x[i]];
        } else {
            for (size_t i = 0; i < source_x.size(); ++i) {
                const Rgb p = source[source_x[i]];
                const Uint32 mapped = SDL_MapRGB(surface->format, static_cast<Uint8>(p >> 16),
                                                 static_cast<Uint8>(p >> 8), static_cast<Uint8>(p));
                std::memcpy(out + i * static_cast<size_t>(bytes), &mapped, static_cast<size_t>(bytes));
            }
        }
    }
    // The rectangle is in window coordinates, ready for SDL_UpdateWindowSurfaceRects.
    return SDL_Rect{wx0, wy0, wx1 - wx0, wy1 - wy0};
}

}  // namespace quarn::platform::sdl
