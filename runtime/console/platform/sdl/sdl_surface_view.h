// The window-surface path: the composed frame scaled into the window's own surface by
// nearest neighbour, only the parts that changed, with no renderer and no graphics threads.
#pragma once

#include <SDL.h>

#include <vector>

#include "runtime/console/platform/screen.h"

namespace quarn::platform::sdl {

class SurfaceView {
public:
    // Shows `frame` (width_px x height_px, 0x00RRGGBB) in `window`: the parts that differ
    // from the frame on show, or the whole window after `invalidate`.
    void show(SDL_Window* window, const std::vector<Rgb>& frame, int width_px, int height_px);
    // The window's size or contents were lost (a resize, an expose, fullscreen): the next
    // show paints everything.
    void invalidate() { whole_ = true; }
    // Shows the frame on show again, whole.
    void redraw(SDL_Window* window);

private:
    // Paints the grid rectangle [x0, x1) x [y0, y1) of `frame_` into the surface; returns
    // the window rectangle it covered.
    SDL_Rect paint(SDL_Surface* surface, const SDL_Rect& picture, int x0, int y0, int x1, int y1) const;

    std::vector<Rgb> frame_;  // the frame on show
    int width_px_ = 0;
    int height_px_ = 0;
    bool whole_ = true;
};

}  // namespace quarn::platform::sdl
