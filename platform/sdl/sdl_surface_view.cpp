// The window-surface path: changed parts of the frame scaled into the window's surface.
#include "platform/sdl/sdl_surface_view.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_layout.h"

namespace quarn::platform::sdl {
namespace {

// Changes are gathered per band of this many grid rows (one text row), so that a move of
// one cell updates a few small rectangles of the window.
constexpr int kBand_px = 16;

// The first window coordinate whose nearest grid pixel is at or after `grid`, for a
// picture of `size` window pixels over `grid_size` grid pixels starting at `origin`.
int window_at(int grid, int grid_size, int size, int origin) {
    // Rounds grid * size / grid_size up. For example, grid 16 of 384 rows on 1000 window rows at
    // origin 10 gives (16000 + 383) / 384 = 42, so row 52. The floor mapping in paint sends window
    // row 52 back to grid row 16 and row 51 to grid row 15. Using long long keeps the product from
    // overflowing.
    return origin + static_cast<int>((static_cast<long long>(grid) * size + grid_size - 1) / grid_size);
}

// FNV-1a over a row of pixels.
std::uint64_t row_hash(const Rgb* row, int width_px) {
    // Each pixel is folded in as one whole value rather than byte by byte.
    std::uint64_t h = 14695981039346656037ull;
    for (int x = 0; x < width_px; ++x) h = (h ^ row[x]) * 1099511628211ull;
    return h;
}

}  // namespace

void SurfaceView::show(SDL_Window* window, const std::vector<Rgb>& frame, int width_px, int height_px) {
    // A frame of another size makes the stored hashes and the picture rectangle meaningless, so
    // the next show repaints everything.
    if (width_px != width_px_ || height_px != height_px_) whole_ = true;
    width_px_ = width_px;
    height_px_ = height_px;
    // Every row is hashed before deciding between a whole repaint and a band-by-band one.
    std::vector<std::uint64_t> hashes(static_cast<size_t>(height_px));
    for (int y = 0; y < height_px; ++y) {
        hashes[static_cast<size_t>(y)] = row_hash(frame.data() + static_cast<size_t>(y) * static_cast<size_t>(width_px), width_px);
    }
    // The first frame has no stored hashes, so its count differs and it is drawn whole. The hashes
    // are stored before redraw, so the next show compares against this frame.
    if (whole_ || hashes.size() != row_hashes_.size()) {
        row_hashes_ = std::move(hashes);
        redraw(window, frame);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    // With no surface, nothing is drawn and the old hashes stay, so the next show compares against
    // the older frame again.
    if (surface == nullptr) return;
    const SDL_Rect picture = picture_rect(surface->w, surface->h, width_px_, height_px_);
    std::vector<SDL_Rect> changed;
    // Pixels may only be written while the surface is locked. If locking fails, the hashes stay
    // unchanged and these rows are compared again next time.
    if (SDL_LockSurface(surface) != 0) return;
    // With a height of 384 there are 24 bands. The min clips the last band when the height is not
    // a multiple of 16.
    for (int y0 = 0; y0 < height_px_; y0 += kBand_px) {
        const int y1 = std::min(y0 + kBand_px, height_px_);
        // A band is skipped when every row hash matches the stored one.
        if (std::equal(hashes.begin() + y0, hashes.begin() + y1, row_hashes_.begin() + y0)) continue;
        const SDL_Rect r = paint(surface, picture, frame, y0, y1);
        // A band that maps to no whole window row gives an empty rectangle, which is left out.
        if (r.w > 0 && r.h > 0) changed.push_back(r);
    }
    SDL_UnlockSurface(surface);
    row_hashes_ = std::move(hashes);
    // Only the changed rectangles are sent to the screen, and none at all when nothing changed.
    if (!changed.empty()) SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
}

void SurfaceView::redraw(SDL_Window* window, const std::vector<Rgb>& frame) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    // Clearing to black first leaves black any part of the window outside the picture.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // A frame that is empty (none yet) or does not fit the stored size leaves the window black.
    const bool has_frame = width_px_ > 0 && frame.size() == static_cast<size_t>(width_px_) * static_cast<size_t>(height_px_);
    if (has_frame) {
        const SDL_Rect picture = picture_rect(surface->w, surface->h, width_px_, height_px_);
        // If locking fails, whole_ stays set, so the next show tries a full repaint again.
        if (SDL_LockSurface(surface) != 0) return;
        paint(surface, picture, frame, 0, height_px_);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window);
    // whole_ is cleared only after a full update has gone out.
    whole_ = false;
}

SDL_Rect SurfaceView::paint(SDL_Surface* surface, const SDL_Rect& picture, const std::vector<Rgb>& frame, int y0,
                            int y1) const {
    const int wx0 = picture.x;
    const int wx1 = picture.x + picture.w;
    // Both edges come from window_at, so the end of one band is the start of the next, with no gap
    // or overlap between bands.
    const int wy0 = window_at(y0, height_px_, picture.h, picture.y);
    const int wy1 = window_at(y1, height_px_, picture.h, picture.y);
    // In the direct case the surface is 32-bit with the same channel layout as Rgb, so a grid
    // pixel is stored unchanged.
    const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0x00FF0000u &&
                        surface->format->Gmask == 0x0000FF00u && surface->format->Bmask == 0x000000FFu;
    // Which grid column each window column shows.
    std::vector<int> source_x(static_cast<size_t>(std::max(wx1 - wx0, 0)));
    for (int wx = wx0; wx < wx1; ++wx) {
        // The source column is the floor of the offset times width_px_ / picture.w. For example,
        // 1280 window columns over 640 grid columns send offset 5 to column 2.
        source_x[static_cast<size_t>(wx - wx0)] =
            static_cast<int>(static_cast<long long>(wx - picture.x) * width_px_ / picture.w);
    }
    const int bytes = surface->format->BytesPerPixel;
    const size_t span = static_cast<size_t>(std::max(wx1 - wx0, 0)) * static_cast<size_t>(bytes);
    const Rgb* previous_row = nullptr;
    for (int wy = wy0; wy < wy1; ++wy) {
        // The grid row is found with the same floor mapping as the columns.
        const int gy = static_cast<int>(static_cast<long long>(wy - picture.y) * height_px_ / picture.h);
        const Rgb* source = frame.data() + static_cast<size_t>(gy) * static_cast<size_t>(width_px_);
        auto* line = static_cast<std::uint8_t*>(surface->pixels) + static_cast<size_t>(wy) * static_cast<size_t>(surface->pitch);
        std::uint8_t* out = line + static_cast<size_t>(wx0) * static_cast<size_t>(bytes);
        // At a scale above 1, neighbouring window rows share a grid row. previous_row starts as
        // null, so the first row of each band is always converted.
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
                // Copies only the surface's bytes per pixel from the mapped value.
                std::memcpy(out + i * static_cast<size_t>(bytes), &mapped, static_cast<size_t>(bytes));
            }
        }
    }
    // The rectangle always spans the picture's full width, with the band's window rows as its
    // height.
    return SDL_Rect{wx0, wy0, wx1 - wx0, wy1 - wy0};
}

}  // namespace quarn::platform::sdl
