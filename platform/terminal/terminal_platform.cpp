// The terminal backend: the input pump over stdin, presenting, the clock, sound and messages.
#include "platform/terminal/terminal_platform.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>

#include "base/cp932.h"
#include "platform/common/frame_log.h"
#include "platform/paint/key_card.h"
#include "platform/audio/audio.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/signal_watch.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_screen.h"

namespace quarn::platform {
namespace {

// A blocking wait wakes at least this often to look for signals.
constexpr int kSignalCheckInterval_ms = 100;
// After an Esc, how long the rest of an escape sequence may take before the Esc counts
// as the key alone. Long enough for a sequence split by a slow link, short enough not to
// be noticed.
constexpr std::uint64_t kEscapeWait_us = 80'000;
// Frames that need not be seen at once are drawn at most this often.
constexpr std::uint64_t kFrameInterval_us = 16'000;

std::atomic<bool> window_resized{false};
extern "C" void on_window_change(int) { window_resized.store(true); }

class TerminalPlatform final : public PosixPlatform {
public:
    TerminalPlatform() : decoder_(screen_.key_sequences()) {
        struct sigaction action {};
        action.sa_handler = on_window_change;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // the input wait (poll) wakes up all the same, to repaint
        sigaction(SIGWINCH, &action, &previous_winch_);
    }
    ~TerminalPlatform() override { sigaction(SIGWINCH, &previous_winch_, nullptr); }

    std::string open_window(const std::string&) override { return {}; }

    std::optional<Event> poll_event() override {
        if (pending_.empty()) pump(0);
        return next_pending();
    }

    std::optional<Event> wait_event(std::int64_t timeout_us) override {
        const std::uint64_t start_us = monotonic_us();
        for (;;) {
            if (auto event = poll_event()) return event;
            std::int64_t slice_us = std::int64_t{kSignalCheckInterval_ms} * 1000;
            if (timeout_us >= 0) {
                const auto waited_us = static_cast<std::int64_t>(monotonic_us() - start_us);
                if (waited_us >= timeout_us) return std::nullopt;
                slice_us = std::min(slice_us, timeout_us - waited_us);
                // Less than the millisecond steps of the input wait: sleep it exactly, so
                // a timed step of the game ends on time.
                if (slice_us < 1000) {
                    posix::sleep_whole_us(static_cast<std::uint64_t>(slice_us));
                    continue;
                }
            }
            pump(static_cast<int>(slice_us / 1000));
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
        if (screen.version == drawn_version_ && drawn_) return;
        const std::uint64_t now_us = monotonic_us();
        if (!urgent && drawn_ && now_us - drawn_us_ < kFrameInterval_us) return;
        take_resize();
        // Too small a terminal: the program waits until the player makes it larger, or
        // asks to stop.
        while (!screen_.fits()) {
            screen_.show_too_small();
            if (stop_asked_) return;
            pump(kSignalCheckInterval_ms);
        }
        screen_.draw(screen);
        drawn_ = true;
        drawn_version_ = screen.version;
        drawn_us_ = monotonic_us();
        if (frame_log_) frame_log_->shown(screen, drawn_us_);
    }

    // The program's clock leaves out the spans the key card was up.
    std::uint64_t monotonic_us() override { return posix::monotonic_now_us() - held_us_; }

    // The terminal shows characters, not the window's surface: the runtime keeps none.
    const CellFont* cell_font() override { return nullptr; }

    void beep() override { screen_.beep(); }

    SoundResult sound_command(const std::string& command) override { return audio_.command(command); }

    // Written to stderr, which the terminal shows once the game has given it back.
    void message_box(const std::string& title_cp932, const std::string& text_cp932, MessageIcon) override {
        std::string title = cp932::to_utf8(title_cp932);
        std::string text = cp932::to_utf8(text_cp932);
        std::erase(text, '\r');
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
    }

private:
    void beep_terminal();

    // Waits up to `timeout_ms` for input, then turns what came (keys, signals, a resize)
    // into pending events.
    void pump(int timeout_ms) {
        take_signals();
        take_resize();
        const std::uint64_t now_us = monotonic_us();
        if (decoder_.holding()) {
            const std::uint64_t left_us = escape_deadline_us_ > now_us ? escape_deadline_us_ - now_us : 0;
            timeout_ms = std::min<int>(timeout_ms, static_cast<int>((left_us + 999) / 1000));
        }
        if (input_open_) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&input, 1, timeout_ms);
            if (ready > 0) read_input();
        } else if (timeout_ms > 0) {
            posix::sleep_whole_ms(static_cast<std::uint32_t>(timeout_ms));
        }
        if (decoder_.holding() && monotonic_us() >= escape_deadline_us_) queue(decoder_.expire());
        take_signals();
        take_resize();
    }

    void read_input() {
        take_resize();  // keys are judged by the size the terminal has when they come
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            const bool was_holding = decoder_.holding();
            queue(decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n))));
            if (decoder_.holding() && !was_holding) escape_deadline_us_ = monotonic_us() + kEscapeWait_us;
            return;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // The terminal went away (hung up, or input closed): nothing more will come.
        input_open_ = false;
        queue_close();
    }

    void queue(const std::vector<Event>& events) {
        for (const Event& e : events) {
            if (e.type == EventType::Char && e.byte == 3) {
                stop_asked_ = true;  // the break key still reaches the program
            } else if (!screen_.fits() && (e.type == EventType::Char || e.type == EventType::KeyDown)) {
                continue;  // typed at the notice to make the terminal larger: the game cannot be seen
            }
            pending_.push_back(e);
        }
    }

    void queue_close() {
        stop_asked_ = true;
        pending_.push_back(Event::close());
    }

    void take_signals() {
        while (signals_.take()) queue_close();
    }

    void take_resize() {
        if (!window_resized.exchange(false)) return;
        screen_.resized();
        screen_.repaint();  // at once: the program may be waiting for a key
    }

    // F1 is the platform's: the key card comes up and the program is held here, its clock
    // standing still, until the next key (taken too: it only closes the card) or a close or
    // Ctrl+C (left for the program).
    void hold_for_card() {
        pending_.pop_front();
        const std::uint64_t from = posix::monotonic_now_us();
        screen_.show_card(key_card_lines(card_language_));
        while (pending_.empty()) pump(kSignalCheckInterval_ms);
        const Event first = pending_.front();
        if (first.type == EventType::KeyDown || (first.type == EventType::Char && first.byte != 3)) {
            pending_.pop_front();
            // The rest of the same key: the character of Enter, Esc, Tab and Backspace, the
            // second byte of a double-byte character.
            if (!pending_.empty() && pending_.front().type == EventType::Char &&
                ((first.type == EventType::KeyDown && pending_.front().byte < 32 && pending_.front().byte != 3) ||
                 (first.type == EventType::Char && cp932::is_lead(first.byte))))
                pending_.pop_front();
        }
        screen_.hide_card();
        held_us_ += posix::monotonic_now_us() - from;
    }

    std::optional<Event> next_pending() {
        while (!pending_.empty() && pending_.front().type == EventType::KeyDown && pending_.front().key == Key::F1)
            hold_for_card();
        if (pending_.empty()) return std::nullopt;
        const Event event = pending_.front();
        pending_.pop_front();
        if (event.type == EventType::Close || (event.type == EventType::Char && event.byte == 3)) stop_asked_ = false;
        return event;
    }

    // In order of construction: signals are watched before the terminal changes, the
    // sound device is opened (and says so when there is none) before the grid covers the
    // terminal, and the terminal is given back first.
    posix::SignalWatch signals_;
    SoundOnlySdl audio_session_;
    Audio audio_;
    terminal::TerminalScreen screen_;
    terminal::KeyDecoder decoder_;
    struct sigaction previous_winch_ {};
    std::deque<Event> pending_;
    std::uint64_t escape_deadline_us_ = 0;
    bool input_open_ = true;
    bool stop_asked_ = false;  // a close or Ctrl+C waits to be taken
    bool drawn_ = false;
    std::uint64_t drawn_version_ = 0;
    std::unique_ptr<FrameLog> frame_log_ = FrameLog::from_environment();
    std::uint64_t drawn_us_ = 0;
    CardLanguage card_language_ = card_language_from_environment();
    std::uint64_t held_us_ = 0;  // how long the key card has been up in all
};

}  // namespace

std::unique_ptr<Platform> make_terminal_platform(const TerminalOptions&) {
    // Before anything opens: without a terminal there is nothing to set up.
    terminal::TerminalScreen::require_terminal();
    return std::make_unique<TerminalPlatform>();
}

}  // namespace quarn::platform
