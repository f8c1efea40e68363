// The game window: an SDL window, its renderer and the texture that holds the composed frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/cell_font.h"
#include "platform/paint/key_card.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_fullscreen.h"
#include "platform/sdl/sdl_surface_view.h"

namespace quarn::platform::sdl {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window at `scale` times the grid; with no scale (0), at the scale of the
    // last run when one is `remembered` and it fits the display, else at the largest that
    // fits (at least 2). Fullscreen at once when `fullscreen`. The window never gets smaller
    // than the grid at scale 1. Returns "" or the reason it failed.
    std::string open(const std::string& title_utf8, int scale, int remembered_scale = 0, bool fullscreen = false);
    SDL_Window* handle() const { return window_; }

    // Composes and shows the screen when it changed since the frame on show. A frame that is
    // not urgent is skipped when the last one came less than a display refresh ago. True
    // when a new frame is on show.
    bool present(const ScreenImage& screen, const CellFont& font, bool urgent, std::uint64_t now_us);

    // Draws the frame on show again: after an expose, a resize or a reset of the renderer.
    void redraw();
    void reload_texture();

    // Shows the key card over the frame on show, until hide_card shows the frame alone again.
    void show_card(const CellFont& font, CardLanguage language);
    void hide_card();

    void toggle_fullscreen();
    bool is_fullscreen() const;
    // The whole-number scale the player has given the window: what its size holds, or what
    // it held before it went fullscreen. 0 when it is not open.
    int chosen_scale() const;

    // Destroys the window (nothing happens when it is not open).
    void close();

private:
    bool make_texture(int width_px, int height_px);

    int window_scale() const;
    const std::vector<Rgb>& shown() const { return card_up_ ? card_frame_ : frame_; }

    SDL_Window* window_ = nullptr;
    Fullscreen fullscreen_;
    int windowed_scale_ = 0;  // the scale before fullscreen
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_width_px_ = 0;
    int texture_height_px_ = 0;

    SurfaceView surface_view_;       // how frames are shown without a renderer
    std::vector<Rgb> frame_;         // the frame on show, as composed
    std::vector<Rgb> card_frame_;    // that frame with the key card over it, while the card is up
    bool card_up_ = false;
    int frame_width_px_ = 0;
    int frame_height_px_ = 0;
    bool has_frame_ = false;
    std::uint64_t frame_version_ = 0;
    std::uint64_t frame_time_us_ = 0;
};

}  // namespace quarn::platform::sdl
