// The window backend: SDL video, the event pump with its key mapping, the clock and messages.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "base/cp932.h"
#include "platform/paint/cell_font.h"
#include "platform/paint/key_card.h"
#include "platform/common/frame_log.h"
#include "platform/audio/audio.h"
#include "platform/posix/posix_clock.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/signal_watch.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_settings.h"

namespace quarn::platform {
namespace {

// A blocking wait wakes at least this often to look for signals.
constexpr std::int64_t kSignalCheckInterval_ms = 100;

// Video drivers that show nothing.
bool invisible(const char* driver) {
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// SDL's video subsystem, from start to SDL_Quit.
class VideoSession {
public:
    VideoSession() {
        // Ctrl+C in the window is a key for the program; terminal signals are ours (SignalWatch).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A text console has no business keeping the screen saver away.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoDisplay(SDL_GetError());
        // Without a display SDL falls back on a driver that shows nothing: the game would
        // run where nobody sees it. Only asked for by name (tests) is such a driver taken.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        if (!invisible(driver) || (asked && *asked)) return;
        const std::string reason = std::string("only SDL's ") + driver + " video driver could start";
        SDL_Quit();
        throw NoDisplay(reason);
    }
    ~VideoSession() { SDL_Quit(); }
    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;
};

// A message for stderr: UTF-8, one line end per line.
std::string for_stderr(const std::string& cp932) {
    std::string text = cp932::to_utf8(cp932);
    std::erase(text, '\r');
    return text;
}

Uint32 box_flags(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

// A message box needs a driver that shows something.
bool video_is_visible() { return !invisible(SDL_GetCurrentVideoDriver()); }

class SdlPlatform final : public PosixPlatform {
public:
    explicit SdlPlatform(const SdlOptions& options)
        : font_(CellFont::load(options.font_path)), scale_(options.scale) {}

    std::string open_window(const std::string& title) override {
        settings_ = sdl::read_window_settings(sdl::window_settings_file());
        // The title bar is where a new player looks for help: the program's name, then the key.
        return window_.open(cp932::to_utf8(title) + " \u2014 F1: keys", scale_, settings_ ? settings_->scale : 0,
                            settings_ && settings_->fullscreen);
    }

    std::optional<Event> poll_event() override {
        if (signals_.take()) return Event::close();
        SDL_Event event;
        while (pending_.empty() && SDL_PollEvent(&event)) take(event);
        return next_pending();
    }

    std::optional<Event> wait_event(std::int64_t timeout_us) override {
        const std::uint64_t start_us = monotonic_us();
        for (;;) {
            if (auto event = poll_event()) return event;
            std::int64_t slice_ms = kSignalCheckInterval_ms;
            if (timeout_us >= 0) {
                const auto waited_us = static_cast<std::int64_t>(monotonic_us() - start_us);
                if (waited_us >= timeout_us) return std::nullopt;
                // Whole milliseconds in SDL's wait, the rest in a short sleep: a timed step
                // of the game ends on time, not up to a millisecond late.
                const std::int64_t left_us = timeout_us - waited_us;
                if (left_us < 1000) {
                    posix::sleep_whole_us(static_cast<std::uint64_t>(left_us));
                    continue;
                }
                slice_ms = std::min(slice_ms, left_us / 1000);
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(slice_ms)) == 1) take(event);
        }
    }

    // What the wait brings stays first in the backend's queue for the next poll.
    bool wait_input(std::int64_t timeout_us) override {
        auto event = wait_event(timeout_us);
        if (!event) return false;
        pending_.push_front(*event);
        return true;
    }

    void present(const ScreenImage& screen, bool urgent) override {
        if (window_.present(screen, font_, urgent, monotonic_us()) && frame_log_) frame_log_->shown(screen, monotonic_us());
    }

    const CellFont* cell_font() override { return &font_; }

    // The program's clock leaves out the spans the key card was up.
    std::uint64_t monotonic_us() override { return posix::monotonic_now_us() - held_us_; }

    void beep() override {
        if (isatty(STDERR_FILENO)) std::fputs("\a", stderr);
    }

    SoundResult sound_command(const std::string& command) override { return audio_.command(command); }

    // The end of the run: the window goes at once, and a sound still playing fades out.
    void finish() {
        keep_window_settings();
        window_.close();
        audio_.fade_out();
    }

    void message_box(const std::string& title_cp932, const std::string& text_cp932, MessageIcon icon) override {
        const std::string title = for_stderr(title_cp932);
        const std::string text = for_stderr(text_cp932);
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        if (video_is_visible()) SDL_ShowSimpleMessageBox(box_flags(icon), title.c_str(), text.c_str(), window_.handle());
    }

private:
    // The scale and fullscreen the window ends with are the next start's; the file is
    // written only when they changed.
    void keep_window_settings() {
        if (!window_.handle()) return;
        const sdl::WindowSettings now{window_.chosen_scale(), window_.is_fullscreen()};
        if (settings_ != now) sdl::write_window_settings(sdl::window_settings_file(), now);
    }

    // Handles one SDL event: window matters here, anything for the program into `pending_`.
    void take(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:  // also what closing the (only) window sends
            pending_.push_back(Event::close());
            break;
        case SDL_KEYDOWN: {
            ctrl_held_ = (event.key.keysym.mod & KMOD_CTRL) != 0;
            swallow_text_ = false;
            sdl::KeyDown key = sdl::map_key_down(event.key);
            if (key.toggle_fullscreen) window_.toggle_fullscreen();
            if (key.open_key_card) hold_for_card();
            pending_.insert(pending_.end(), key.events.begin(), key.events.end());
            break;
        }
        case SDL_KEYUP:
            ctrl_held_ = (event.key.keysym.mod & KMOD_CTRL) != 0;
            swallow_text_ = false;
            break;
        case SDL_TEXTINPUT: {
            if (swallow_text_) {
                swallow_text_ = false;
                break;
            }
            const std::vector<Event> chars = sdl::map_text_input(event.text.text, ctrl_held_);
            pending_.insert(pending_.end(), chars.begin(), chars.end());
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.clicks == 2) pending_.push_back(Event{EventType::DoubleClick});
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_.redraw();
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_.reload_texture();
            window_.redraw();
            break;
        default:
            break;
        }
    }

    // The key card is up: the program is held here, its clock standing still, until the next
    // key (which only closes the card; the text it types is dropped too; Ctrl+C is passed
    // on) or a close (left for the program). The window is still kept drawn.
    void hold_for_card() {
        const std::uint64_t from = posix::monotonic_now_us();
        window_.show_card(font_, card_language_);
        for (bool held = true; held;) {
            if (signals_.take()) {
                pending_.push_back(Event::close());
                break;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(kSignalCheckInterval_ms)) != 1) continue;
            switch (event.type) {
            case SDL_QUIT:
                pending_.push_back(Event::close());
                held = false;
                break;
            case SDL_KEYDOWN: {
                ctrl_held_ = (event.key.keysym.mod & KMOD_CTRL) != 0;
                swallow_text_ = true;
                held = false;
                // Ctrl+C closes the card and is still the program's break key.
                const sdl::KeyDown key = sdl::map_key_down(event.key);
                if (key.events.size() == 1 && key.events[0].type == EventType::Char && key.events[0].byte == 3)
                    pending_.push_back(key.events[0]);
                break;
            }
            case SDL_KEYUP:
                ctrl_held_ = (event.key.keysym.mod & KMOD_CTRL) != 0;
                break;
            case SDL_WINDOWEVENT:
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                take(event);
                break;
            default:
                break;
            }
        }
        window_.hide_card();
        held_us_ += posix::monotonic_now_us() - from;
    }

    std::optional<Event> next_pending() {
        if (pending_.empty()) return std::nullopt;
        const Event event = pending_.front();
        pending_.pop_front();
        return event;
    }

    // In order of construction: a missing font fails before SDL starts, the window goes
    // before the signal handlers, and the sound before SDL. The sound device is opened on a
    // thread beside the window once SDL's video is up (SDL's own set-up is then done: the
    // two threads share no state of it), so the first frame does not wait for the probe.
    CellFont font_;
    int scale_;
    VideoSession video_;
    Audio audio_{Audio::Opening::Beside};
    posix::SignalWatch signals_;
    sdl::Window window_;
    std::deque<Event> pending_;
    std::unique_ptr<FrameLog> frame_log_ = FrameLog::from_environment();
    bool ctrl_held_ = false;  // as of the last key event, for the text that follows it
    bool swallow_text_ = false;  // the text of the key that closed the key card is not typed
    CardLanguage card_language_ = card_language_from_environment();
    std::uint64_t held_us_ = 0;  // how long the key card has been up in all
    std::optional<sdl::WindowSettings> settings_;  // as read at the start
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const SdlOptions& options) { return std::make_unique<SdlPlatform>(options); }

void end_sdl_process(Platform& platform, int exit_code) {
    static_cast<SdlPlatform&>(platform).finish();
    // Closing the sound device waits until the sound server has drained its stream, which
    // can take seconds (PulseAudio) long after the last sound ended; SDL_Quit would close it
    // too. Nothing is left to save: the program's files are closed and the window is gone,
    // so the process ends here and the system releases the device and the display.
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace quarn::platform
