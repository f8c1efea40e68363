// Whether the window should draw through an SDL renderer or straight into its surface.
#include "platform/sdl/sdl_display.h"

// The X11 part of SDL's window information is declared only with this set.
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>

namespace quarn::platform::sdl {
namespace {

// Asks the X server of `display` for an extension, through the X library SDL has loaded.
bool x_has_extension(void* display, const char* name) {
    using Query = int (*)(void*, const char*, int*, int*, int*);
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) library = dlopen("libX11.so.6", RTLD_LAZY);
    if (library == nullptr) return false;
    auto query = reinterpret_cast<Query>(dlsym(library, "XQueryExtension"));
    int opcode = 0, event = 0, error = 0;
    const bool has = query != nullptr && query(display, name, &opcode, &event, &error) != 0;
    dlclose(library);
    return has;
}

}  // namespace

bool wants_renderer(SDL_Window* window) {
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    if (driver != nullptr && *driver != '\0') return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return true;
    if (info.subsystem == SDL_SYSWM_X11) {
        void* display = info.info.x11.display;
        return x_has_extension(display, "DRI3") || x_has_extension(display, "DRI2");
    }
    return true;
}

}  // namespace quarn::platform::sdl
