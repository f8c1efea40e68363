// The game window: an SDL window, its renderer and the texture that holds the composed frame.
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/paint/compose.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_layout.h"

namespace quarn::platform::sdl {
namespace {

// The grid of 80 x 24 cells of 8 x 16 pixels; a screen of another size gets its own texture.
constexpr int kGridWidth_px = 640;
constexpr int kGridHeight_px = 384;
// Frames that are not urgent come at most once a display refresh.
constexpr std::uint64_t kFrameInterval_us = 16'000;

std::string sdl_reason(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

Window::~Window() { close(); }

void Window::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
}

std::string Window::open(const std::string& title_utf8, int scale, int remembered_scale, bool fullscreen) {
    if (window_) return "the window is already open";
    if (scale <= 0) {
        SDL_Rect usable{};
        const int fitting = SDL_GetDisplayUsableBounds(0, &usable) == 0
                                ? fitting_scale(usable.w, usable.h, kGridWidth_px, kGridHeight_px)
                                : fitting_scale(0, 0, kGridWidth_px, kGridHeight_px);
        scale = remembered_scale > 0 ? std::min(remembered_scale, fitting) : fitting;
    }
    window_ = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kGridWidth_px * scale,
                               kGridHeight_px * scale, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window_) return sdl_reason("cannot create the window");
    // Smaller than one whole scale, the grid's text would be scaled down past reading: the
    // window manager is told to refuse it.
    SDL_SetWindowMinimumSize(window_, kGridWidth_px, kGridHeight_px);
    windowed_scale_ = scale;
    if (fullscreen) fullscreen_.toggle(window_);
    if (!wants_renderer(window_)) {
        // No graphics hardware: frames go straight into the window's surface, which SDL
        // would otherwise back with a texture of an OpenGL renderer of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_StartTextInput();
        redraw();
        return "";
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        std::string reason = sdl_reason("cannot create a renderer");
        close();
        return reason;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: pixels stay crisp
    if (!make_texture(kGridWidth_px, kGridHeight_px)) {
        std::string reason = sdl_reason("cannot create the frame texture");
        close();
        return reason;
    }
    SDL_StartTextInput();
    redraw();
    return "";
}

bool Window::make_texture(int width_px, int height_px) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width_px, height_px);
    texture_width_px_ = texture_ ? width_px : 0;
    texture_height_px_ = texture_ ? height_px : 0;
    return texture_ != nullptr;
}

bool Window::present(const ScreenImage& screen, const CellFont& font, bool urgent, std::uint64_t now_us) {
    if (!window_) return false;
    if (has_frame_ && screen.version == frame_version_) return false;
    if (!urgent && has_frame_ && now_us - frame_time_us_ < kFrameInterval_us) return false;

    compose_frame(screen, font, frame_);
    has_frame_ = true;
    frame_width_px_ = screen.width_px();
    frame_height_px_ = screen.height_px();
    frame_version_ = screen.version;
    frame_time_us_ = now_us;
    if (!renderer_) {
        surface_view_.show(window_, frame_, screen.width_px(), screen.height_px());
        return true;
    }
    if (screen.width_px() != texture_width_px_ || screen.height_px() != texture_height_px_) {
        if (!make_texture(screen.width_px(), screen.height_px())) return false;
    }
    reload_texture();
    redraw();
    return true;
}

void Window::reload_texture() {
    if (!texture_ || !has_frame_) return;
    SDL_UpdateTexture(texture_, nullptr, shown().data(), texture_width_px_ * static_cast<int>(sizeof(Rgb)));
}

void Window::show_card(const CellFont& font, CardLanguage language) {
    if (!window_ || !has_frame_) return;
    // The card is painted on the grid of the frame on show; only its size matters.
    ScreenImage grid;
    grid.columns = frame_width_px_ / grid.cell_width;
    grid.rows = frame_height_px_ / grid.cell_height;
    card_frame_ = frame_;
    paint_key_card(grid, font, language, card_frame_);
    card_up_ = true;
    if (!renderer_) {
        surface_view_.show(window_, card_frame_, frame_width_px_, frame_height_px_);
        return;
    }
    reload_texture();
    redraw();
}

void Window::hide_card() {
    if (!card_up_) return;
    card_up_ = false;
    if (!window_) return;
    if (!renderer_) {
        surface_view_.show(window_, frame_, frame_width_px_, frame_height_px_);
        return;
    }
    reload_texture();
    redraw();
}

void Window::redraw() {
    if (window_ && !renderer_) {
        surface_view_.invalidate();
        surface_view_.redraw(window_, shown());
        return;
    }
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    int out_w = 0;
    int out_h = 0;
    if (texture_ && has_frame_ && SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) == 0) {
        const SDL_Rect where = picture_rect(out_w, out_h, texture_width_px_, texture_height_px_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &where);
    }
    SDL_RenderPresent(renderer_);
}

void Window::toggle_fullscreen() {
    if (!window_) return;
    if (!is_fullscreen()) windowed_scale_ = window_scale();
    fullscreen_.toggle(window_);
    redraw();
}

bool Window::is_fullscreen() const { return window_ && fullscreen_.on(window_); }

int Window::window_scale() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return std::max(1, std::min(w / kGridWidth_px, h / kGridHeight_px));
}

int Window::chosen_scale() const {
    if (!window_) return 0;
    return is_fullscreen() ? windowed_scale_ : window_scale();
}

}  // namespace quarn::platform::sdl
