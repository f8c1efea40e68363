// The bot's backend: the machine's files, a virtual clock, and keys chosen by a player object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/posix_platform.h"

namespace quarn::bot {

class BotPlatform;

// Who presses the keys. Asked whenever the program looks for an event; answers one to
// hand out now, or nothing. It may move the clock forward within `timeout_us` (negative:
// the program would wait without limit; 0: a poll, the clock must not move).
class Player {
public:
    virtual ~Player() = default;
    virtual std::optional<platform::Event> next_event(BotPlatform& platform, std::int64_t timeout_us) = 0;
};

// What the player hears: the cues that end a stage.
enum class Outcome { None, Cleared, GameOver };

// No display and no sound; time moves only while the program sleeps or waits, so a run is
// the same every time for the same start and the same keys, and as fast as the machine.
class BotPlatform final : public platform::PosixPlatform {
public:
    BotPlatform(platform::LocalTime start, Player& player) : start_(start), player_(&player) {}

    void set_player(Player& player) { player_ = &player; }

    std::string open_window(const std::string&) override { return {}; }
    std::optional<platform::Event> poll_event() override;
    std::optional<platform::Event> wait_event(std::int64_t timeout_us) override;
    // At once: the runtime then looks after every tick, as a loop that polls does, so the
    // player is asked at the same moments whichever way the game waits.
    bool wait_input(std::int64_t) override { return true; }
    void present(const platform::ScreenImage& screen, bool) override { screen_ = &screen; }
    const CellFont* cell_font() override { return nullptr; }

    platform::LocalTime local_time() override;
    std::uint64_t monotonic_us() override { return now_us_; }
    void sleep_ms(std::uint32_t ms) override { now_us_ += std::uint64_t{ms} * 1000; }
    void sleep_us(std::uint64_t us) override { now_us_ += us; }
    void beep() override {}
    void message_box(const std::string& title_cp932, const std::string& text_cp932, platform::MessageIcon) override;
    platform::SoundResult sound_command(const std::string& command) override;

    std::uint64_t now_us() const { return now_us_; }
    void advance_us(std::uint64_t us) { now_us_ += us; }
    // The screen the program keeps (null before it first showed one).
    const platform::ScreenImage* screen() const { return screen_; }
    // The stage's end as the cues told it, and when it came.
    Outcome outcome() const { return outcome_; }
    std::uint64_t outcome_us() const { return outcome_us_; }
    // Forgets the ends of stages played before (a script may play those).
    void forget_outcome() { outcome_ = Outcome::None; }

private:
    platform::LocalTime start_;
    Player* player_;
    std::uint64_t now_us_ = 0;
    const platform::ScreenImage* screen_ = nullptr;
    Outcome outcome_ = Outcome::None;
    std::uint64_t outcome_us_ = 0;
};

}  // namespace quarn::bot
