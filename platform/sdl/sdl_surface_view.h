// The window-surface path: the composed frame scaled into the window's own surface by
// nearest neighbour, only the parts that changed, with no renderer and no graphics threads.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace quarn::platform::sdl {

class SurfaceView {
public:
    // Shows `frame` (width_px x height_px, 0x00RRGGBB) in `window`: the rows that differ
    // from the frame on show, or the whole window after `invalidate`.
    void show(SDL_Window* window, const std::vector<Rgb>& frame, int width_px, int height_px);
    // The window's size or contents were lost (a resize, an expose, fullscreen): the next
    // show paints everything.
    void invalidate() { whole_ = true; }
    // Shows `frame`, the frame on show (empty: none yet), again, whole.
    void redraw(SDL_Window* window, const std::vector<Rgb>& frame);

private:
    // Paints the grid rows [y0, y1) of `frame` into the surface; returns the window
    // rectangle it covered.
    SDL_Rect paint(SDL_Surface* surface, const SDL_Rect& picture, const std::vector<Rgb>& frame, int y0, int y1) const;

    // A hash of each row of the frame on show: the frame itself is the window's to keep.
    std::vector<std::uint64_t> row_hashes_;
    int width_px_ = 0;
    int height_px_ = 0;
    bool whole_ = true;
};

}  // namespace quarn::platform::sdl
