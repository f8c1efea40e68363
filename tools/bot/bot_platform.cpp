// The bot's backend: the virtual clock, the player's keys and the cues of a stage's end.
#include "tools/bot/bot_platform.h"

#include <iostream>

#include "base/cp932.h"
#include "platform/common/sound_commands.h"
#include "platform/headless/calendar.h"

namespace quarn::bot {

std::optional<platform::Event> BotPlatform::poll_event() { return player_->next_event(*this, 0); }

std::optional<platform::Event> BotPlatform::wait_event(std::int64_t timeout_us) {
    const std::uint64_t before = now_us_;
    if (auto event = player_->next_event(*this, timeout_us)) return event;
    // Nobody presses a key while the program waits for one without limit: the window
    // closes, which ends the program.
    if (timeout_us < 0) return platform::Event::close();
    const std::uint64_t end = before + static_cast<std::uint64_t>(timeout_us);
    if (now_us_ < end) now_us_ = end;
    return std::nullopt;
}

platform::LocalTime BotPlatform::local_time() { return platform::headless::advance(start_, now_us_); }

void BotPlatform::message_box(const std::string& title_cp932, const std::string& text_cp932, platform::MessageIcon) {
    std::cerr << cp932::to_utf8(title_cp932) << ": " << cp932::to_utf8(text_cp932) << std::endl;
}

// Nothing is played; the answer is the headless backend's. The stage clear fanfare (se07) and the game-over sound (se18) are how
// the bot learns that a stage has ended, as a player would hear it.
platform::SoundResult BotPlatform::sound_command(const std::string& command) {
    if (outcome_ == Outcome::None) {
        if (command.find("se07.wav") != std::string::npos) outcome_ = Outcome::Cleared;
        if (command.find("se18.wav") != std::string::npos) outcome_ = Outcome::GameOver;
        if (outcome_ != Outcome::None) outcome_us_ = now_us_;
    }
    return {platform::check_sound_command(command).code, {}};
}

}  // namespace quarn::bot
