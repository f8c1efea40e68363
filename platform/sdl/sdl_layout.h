// Where the picture goes: the window's whole-number scale and the letterboxed picture rectangle.
#pragma once

#include <SDL.h>

namespace quarn::platform::sdl {

// The largest whole-number scale at which a picture of picture_w x picture_h pixels, with room
// for the window's decorations, fits a display area of usable_w x usable_h; at least 2.
int fitting_scale(int usable_w, int usable_h, int picture_w, int picture_h);

// Where a picture_w x picture_h picture is drawn in an output of out_w x out_h pixels: at the
// largest whole-number scale that fits, centred; scaled down keeping its aspect when even
// 1x does not fit.
SDL_Rect picture_rect(int out_w, int out_h, int picture_w, int picture_h);

}  // namespace quarn::platform::sdl
