// The player that searches: at each new piece it forks a process per plan, lets the game
// play each one out, and plays the best itself.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tools/bot/bot_platform.h"
#include "tools/bot/plan.h"

namespace quarn::bot {

struct SearchOptions {
    int stage = 1;
    int beam = 4;                    // first moves looked at with the next piece too
    std::uint32_t key_gap_ms = 60;   // the least time between two presses in play
    std::uint64_t child_limit_us = 120'000'000;  // a plan that runs longer than this counts as lost
    // A headless script of the keys that lead to the stage (and may play the stages before
    // it); empty: the menu's way to any stage, menu_script(stage).
    std::string menu;
};

std::string menu_script(int stage);

// What one play of a stage came to.
struct PlayResult {
    bool won = false;
    bool diverged = false;     // a replay of a plan did not come out as its trial did
    int bullets_left = 0;
    int pieces_used = 0;
    int stage_digits = 0;
    double play_seconds = 0;   // virtual time from the first piece to the clear or the end
    std::uint64_t forks = 0;
    // The bot's presses in the stage, at their virtual milliseconds.
    std::vector<std::pair<std::uint64_t, std::string>> presses;
};

class SearchPlayer final : public Player {
public:
    explicit SearchPlayer(SearchOptions options);
    std::optional<platform::Event> next_event(BotPlatform& platform, std::int64_t timeout_us) override;
    const PlayResult& result() const { return result_; }

private:
    // What a trial reports to the process that forked it.
    struct Report {
        double value = 0;
        std::uint64_t signature = 0;
        std::uint64_t forks = 0;
    };
    struct Trial {
        Plan plan;
        Report report;
    };

    std::optional<platform::Event> navigate(BotPlatform& platform, std::int64_t timeout_us);
    std::optional<platform::Event> play(BotPlatform& platform, std::int64_t timeout_us);
    std::optional<platform::Event> press(BotPlatform& platform, std::int64_t timeout_us, Press p);
    void decide(BotPlatform& platform);
    // Tries every plan in a child that looks `depth` pieces further; false in the child.
    bool try_plans(BotPlatform& platform, std::vector<Trial>& trials, int depth);
    double value_here(BotPlatform& platform) const;
    std::uint64_t signature(BotPlatform& platform) const;
    [[noreturn]] void report_and_exit(const Report& report);
    bool check_replay(BotPlatform& platform);
    void finish(BotPlatform& platform);

    SearchOptions options_;
    PlayResult result_;
    std::deque<std::pair<std::uint64_t, std::vector<platform::Event>>> menu_keys_;
    std::uint64_t menu_end_us_ = 0;
    std::deque<platform::Event> pending_;   // the rest of a press's events
    bool playing_ = false;
    bool finished_ = false;
    // The process's part: the root plays; a child tries one plan and looks `depth` further.
    bool child_ = false;
    int depth_ = 0;
    int report_fd_ = -1;
    std::uint64_t child_start_us_ = 0;
    std::uint64_t forks_ = 0;
    // The piece being played: what identifies it, and its plan.
    float piece_stage_ = -1, piece_bullets_ = -1;
    PlanRunner runner_;
    std::optional<Press> next_press_;  // chosen, waiting for its time
    std::uint64_t last_press_us_ = 0;
    std::optional<std::uint64_t> expected_signature_;
    std::uint64_t first_piece_us_ = 0;
    int start_bullets_ = 0;
};

}  // namespace quarn::bot
