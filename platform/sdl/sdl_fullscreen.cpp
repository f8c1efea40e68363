// Fullscreen for the game window, with a window manager or on a bare X server without one.
#include "platform/sdl/sdl_fullscreen.h"

#include <SDL_syswm.h>

#if defined(QUARN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace quarn::platform::sdl {
namespace {

#if defined(QUARN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
// The window that `holder` names in its _NET_SUPPORTING_WM_CHECK property, or None.
::Window supporting_window(Display* display, ::Window holder, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    ::Window named = None;
    if (XGetWindowProperty(display, holder, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) ==
            Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
        named = *reinterpret_cast<::Window*>(data);
    }
    if (data) XFree(data);
    return named;
}

// A window manager that follows the desktop conventions names a window of its own on the
// root window and on that window itself; a name left behind by one that has gone names
// a window that no longer says so.
bool x11_window_manager(Display* display, int screen) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const ::Window named = supporting_window(display, RootWindow(display, screen), check);
    if (named == None) return false;
    // The named window may be gone: ask about it without letting Xlib end the program.
    XSync(display, False);
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const ::Window again = supporting_window(display, named, check);
    XSync(display, False);
    XSetErrorHandler(previous);
    return again == named;
}
#endif

}  // namespace

bool has_window_manager(SDL_Window* window) {
#if defined(QUARN_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return true;
        return x11_window_manager(display, XScreenNumberOfScreen(attributes.screen));
    }
#else
    (void)window;
#endif
    return true;
}

bool Fullscreen::on(SDL_Window* window) const {
    return placed_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Fullscreen::toggle(SDL_Window* window) {
    if (placed_) {
        SDL_SetWindowSize(window, saved_.w, saved_.h);
        SDL_SetWindowPosition(window, saved_.x, saved_.y);
        placed_ = false;
        return;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        SDL_SetWindowFullscreen(window, 0);
        return;
    }
    if (has_window_manager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
    SDL_GetWindowPosition(window, &saved_.x, &saved_.y);
    SDL_GetWindowSize(window, &saved_.w, &saved_.h);
    // Nothing draws a frame around the window without a window manager: placing it is enough.
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    placed_ = true;
}

}  // namespace quarn::platform::sdl
