// The headless backend: the Platform interface over the scripted timeline and screen dumps.
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/cp932.h"
#include "platform/common/frame_log.h"
#include "platform/common/sound_commands.h"
#include "platform/headless/calendar.h"
#include "platform/headless/screen_dump.h"
#include "platform/headless/timeline.h"
#include "platform/posix/posix_platform.h"

namespace quarn::platform {
namespace {

bool has_dumps(const Script& script) {
    return std::any_of(script.commands.begin(), script.commands.end(),
                       [](const ScriptCommand& c) { return c.kind == ScriptCommand::Kind::Dump; });
}

// The files, settings store and library texts are the machine's; the clock is virtual.
class HeadlessPlatform final : public PosixPlatform {
public:
    explicit HeadlessPlatform(HeadlessOptions options)
        : dump_dir_(std::move(options.dump_dir)),
          start_(options.start),
          // The font is read only when a dump will need it, so a script without dumps runs
          // without one.
          font_(options.load_font || has_dumps(options.script)
                    ? std::optional<CellFont>(CellFont::load(options.font_path))
                    : std::nullopt),
          timeline_(std::move(options.script.commands), [this](const std::string& name) { dump(name); }),
          on_present_(std::move(options.on_present)) {
        if (!options.sound_log.empty()) {
            sound_log_.open(options.sound_log, std::ios::binary | std::ios::app);
            if (!sound_log_) {
                throw std::runtime_error("cannot write the sound log " + options.sound_log + ": " +
                                         std::strerror(errno));
            }
        }
    }

    std::string open_window(const std::string&) override { return {}; }

    std::optional<Event> poll_event() override { return timeline_.poll_event(); }
    std::optional<Event> wait_event(std::int64_t timeout_us) override { return timeline_.wait_event(timeout_us); }
    bool wait_input(std::int64_t timeout_us) override { return timeline_.wait_input(timeout_us); }

    // The runtime keeps its screen for the whole run and presents it before every sleep or
    // wait, so the screen last presented is the one a dump shows.
    void present(const ScreenImage& screen, bool) override {
        screen_ = &screen;
        if (on_present_) on_present_(screen, timeline_.now_us());
        if (frame_log_ && (!logged_ || screen.version != logged_version_)) {
            frame_log_->shown(screen, timeline_.now_us());
            logged_ = true;
            logged_version_ = screen.version;
        }
    }

    const CellFont* cell_font() override { return font_ ? &*font_ : nullptr; }

    LocalTime local_time() override { return headless::advance(start_, timeline_.now_us()); }
    std::uint64_t monotonic_us() override { return timeline_.program_us(); }
    void sleep_ms(std::uint32_t ms) override { timeline_.sleep_us(std::uint64_t{ms} * 1000); }
    void sleep_us(std::uint64_t us) override { timeline_.sleep_us(us); }

    void beep() override {}

    // Nothing is played; the command is logged and answered as the window would answer it.
    SoundResult sound_command(const std::string& command) override {
        if (sound_log_.is_open()) log_sound(command);
        return {check_sound_command(command).code, {}};
    }

    void message_box(const std::string& title_cp932, const std::string& text_cp932, MessageIcon) override {
        std::cerr << cp932::to_utf8(title_cp932) << ": " << cp932::to_utf8(text_cp932) << std::endl;
    }

private:
    void dump(const std::string& name) {
        if (screen_ == nullptr) {
            std::cerr << "quarn: dump " << name << ": the program has not shown a screen yet\n";
            dump_failed_ = true;
            return;
        }
        const std::optional<CardLanguage> card =
            timeline_.card_up() ? std::optional<CardLanguage>(card_language_) : std::nullopt;
        if (!headless::write_screen_dump(dump_dir_, name, *screen_, *font_, std::cerr, card)) dump_failed_ = true;
    }

public:
    bool dump_failed() const { return dump_failed_; }

private:

    // One line: the virtual milliseconds, a blank, the command in UTF-8 (a line break in it
    // shown as U+FFFD, so that every command stays one line).
    void log_sound(const std::string& command) {
        std::string text = cp932::to_utf8(command);
        std::string line = std::to_string(timeline_.now_us() / 1000) + " ";
        for (char c : text) {
            if (c == '\n' || c == '\r') {
                cp932::append_utf8(line, cp932::kReplacement);
            } else {
                line += c;
            }
        }
        line += '\n';
        sound_log_ << line << std::flush;
    }

    std::string dump_dir_;
    CardLanguage card_language_ = card_language_from_environment();
    LocalTime start_;
    std::optional<CellFont> font_;
    headless::Timeline timeline_;
    std::function<void(const ScreenImage&, std::uint64_t)> on_present_;
    std::unique_ptr<FrameLog> frame_log_ = FrameLog::from_environment();  // frames at virtual times
    bool logged_ = false;
    std::uint64_t logged_version_ = 0;
    const ScreenImage* screen_ = nullptr;
    std::ofstream sound_log_;
    bool dump_failed_ = false;
};

}  // namespace

std::unique_ptr<Platform> make_headless_platform(HeadlessOptions options) {
    return std::make_unique<HeadlessPlatform>(std::move(options));
}

bool headless_dump_failed(const Platform& platform) {
    const auto* headless = dynamic_cast<const HeadlessPlatform*>(&platform);
    return headless != nullptr && headless->dump_failed();
}

}  // namespace quarn::platform
