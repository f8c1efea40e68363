// Fullscreen for the game window, with a window manager or on a bare X server without one.
#pragma once

#include <SDL.h>

namespace quarn::platform::sdl {

// Switches a window between its place on the desktop and the whole display. A window
// manager is asked for fullscreen the usual way; without one nobody would act on that
// request (SDL would take the display's size for the window's while the window stays as
// it was), so the window is moved and sized over the display itself and put back after.
class Fullscreen {
public:
    void toggle(SDL_Window* window);
    // Whether the window is fullscreen, either way.
    bool on(SDL_Window* window) const;

private:
    bool placed_ = false;  // fullscreen made by placing the window over the display
    SDL_Rect saved_{};     // where the window was before that
};

// Whether a window manager looks after the window's display. Only a bare X server has
// none; every other video system counts as having one.
bool has_window_manager(SDL_Window* window);

}  // namespace quarn::platform::sdl
