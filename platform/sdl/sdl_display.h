// Whether the window should draw through an SDL renderer or straight into its surface.
#pragma once

#include <SDL.h>

namespace quarn::platform::sdl {

// True when a renderer is worth having: SDL_RENDER_DRIVER names one, or the display can
// render with graphics hardware. An X server without direct rendering (a virtual
// framebuffer such as Xvfb or Xvnc, a forwarded display) has no hardware to offer: an
// OpenGL renderer there draws in software on threads and memory of its own, and the
// window's surface is the cheaper way to show a frame.
bool wants_renderer(SDL_Window* window);

}  // namespace quarn::platform::sdl
