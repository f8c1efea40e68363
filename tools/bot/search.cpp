// The searching player: menu keys to the stage, then at each new piece a trial of every
// plan in a forked child, the best ones looked at one piece further, and the best played.
#include "tools/bot/search.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include "game/globals.h"
#include "platform/headless/script.h"
#include "runtime/core/runtime.h"

namespace quarn::bot {
namespace {

constexpr double kWon = 1e6;
constexpr double kLost = -1e6;

bool write_all(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool read_all(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The way to any stage a player has: the options' hidden stage choice (7, then g), the
// stage's number and Enter, once the title has given way to the menu.
std::string menu_script(int stage) {
    return "wait 3000\nkey 7\nwait 500\nkey g\nwait 500\ntype " + std::to_string(stage) + "\nwait 200\nkey Enter\n";
}

SearchPlayer::SearchPlayer(SearchOptions options) : options_(options) {
    std::string error;
    const std::string menu = options_.menu.empty() ? menu_script(options_.stage) : options_.menu;
    auto script = platform::parse_script(menu, error);
    if (!script) throw std::invalid_argument("the menu script: " + error);
    // The bot's keys come after the script's last command (a dump, it may be).
    if (!script->commands.empty()) menu_end_us_ = script->commands.back().at_ms * 1000;
    for (const platform::ScriptCommand& c : script->commands) {
        // A typed text is one press per character.
        for (const platform::Event& e : c.events) {
            if (c.kind == platform::ScriptCommand::Kind::Type || menu_keys_.empty() ||
                menu_keys_.back().first != c.at_ms * 1000) {
                menu_keys_.push_back({c.at_ms * 1000, {e}});
            } else {
                menu_keys_.back().second.push_back(e);
            }
        }
    }
}

std::optional<platform::Event> SearchPlayer::next_event(BotPlatform& platform, std::int64_t timeout_us) {
    if (finished_) return platform::Event::close();
    if (!pending_.empty()) {
        platform::Event e = pending_.front();
        pending_.pop_front();
        return e;
    }
    if (!menu_keys_.empty()) return navigate(platform, timeout_us);
    return play(platform, timeout_us);
}

// Menu keys go out at their time, as the scripted player sends them.
std::optional<platform::Event> SearchPlayer::navigate(BotPlatform& platform, std::int64_t timeout_us) {
    auto& [at_us, events] = menu_keys_.front();
    if (at_us > platform.now_us()) {
        if (timeout_us == 0 || (timeout_us > 0 && at_us > platform.now_us() + static_cast<std::uint64_t>(timeout_us)))
            return std::nullopt;
        platform.advance_us(at_us - platform.now_us());
    }
    pending_.assign(events.begin() + 1, events.end());
    const platform::Event first = events.front();
    menu_keys_.pop_front();
    return first;
}

std::optional<platform::Event> SearchPlayer::play(BotPlatform& platform, std::int64_t timeout_us) {
    if (!playing_) {
        // The stage is under way once its tick loop first waits for a key.
        if (game::game_mode != 0 || game::stage != static_cast<float>(options_.stage) || timeout_us <= 0 ||
            platform.now_us() < menu_end_us_)
            return std::nullopt;
        playing_ = true;
        platform.forget_outcome();
    }
    if (platform.outcome() != Outcome::None || timeout_us < 0) {
        if (child_) report_and_exit({value_here(platform), signature(platform), forks_});
        check_replay(platform);
        finish(platform);
        return platform::Event::close();
    }
    if (timeout_us == 0) return std::nullopt;  // keys only while the game waits for one
    if (child_ && platform.now_us() - child_start_us_ > options_.child_limit_us)
        report_and_exit({kLost, signature(platform), forks_});
    if (game::stage != piece_stage_ || game::bullets != piece_bullets_) {
        decide(platform);
        if (finished_) return platform::Event::close();
    }
    if (!next_press_) next_press_ = runner_.next(static_cast<int>(game::piece_col), static_cast<int>(game::piece_row));
    if (!next_press_) return std::nullopt;
    return press(platform, timeout_us, *next_press_);
}

// A press goes out inside a wait, on a whole millisecond after the wait began and at
// least the key gap after the last one: a headless script with the same times gives the
// program the same keys at the same points.
std::optional<platform::Event> SearchPlayer::press(BotPlatform& platform, std::int64_t timeout_us, Press p) {
    const std::uint64_t now = platform.now_us();
    std::uint64_t at = std::max(now + 1, last_press_us_ + options_.key_gap_ms * 1000);
    at = (at + 999) / 1000 * 1000;
    if (at - now > static_cast<std::uint64_t>(timeout_us)) return std::nullopt;
    platform.advance_us(at - now);
    last_press_us_ = at;
    next_press_.reset();
    if (!child_) result_.presses.push_back({at / 1000, press_name(p)});
    std::vector<platform::Event> events = press_events(p);
    pending_.assign(events.begin() + 1, events.end());
    return events.front();
}

void SearchPlayer::decide(BotPlatform& platform) {
    piece_stage_ = game::stage;
    piece_bullets_ = game::bullets;
    if (child_ && depth_ == 0) report_and_exit({value_here(platform), signature(platform), forks_});
    const std::uint64_t here = signature(platform);
    if (!child_) {
        if (!check_replay(platform)) {
            finish(platform);
            return;
        }
    }
    const Field field = read_field(*platform.screen(), static_cast<int>(game::piece_col), static_cast<int>(game::piece_row));
    if (!child_ && first_piece_us_ == 0) {
        // Each stage digit brings three bullets. (A stage that follows a clear has spent
        // one already: the piece that stood ready when the last stage was cleared.)
        first_piece_us_ = platform.now_us();
        start_bullets_ = 3 * measure(field).remaining;
    }
    std::vector<Trial> trials;
    for (const Plan& plan : candidate_plans(field)) trials.push_back({plan, {}});
    if (trials.empty()) trials.push_back({Plan{}, {}});
    if (!try_plans(platform, trials, child_ ? depth_ - 1 : 0)) return;
    auto by_value = [](const Trial& a, const Trial& b) { return a.report.value > b.report.value; };
    std::stable_sort(trials.begin(), trials.end(), by_value);
    if (!child_ && trials.front().report.value < kWon / 2 && options_.beam > 0) {
        // Look one piece further (the next piece is known) for the best first moves.
        // Plans that came to the same position are looked at once.
        std::vector<Trial> beam;
        for (const Trial& t : trials) {
            const bool seen = std::any_of(beam.begin(), beam.end(),
                                          [&](const Trial& b) { return b.report.signature == t.report.signature; });
            if (!seen && beam.size() < static_cast<std::size_t>(options_.beam)) beam.push_back(t);
        }
        trials = std::move(beam);
        if (!try_plans(platform, trials, 1)) return;
        std::stable_sort(trials.begin(), trials.end(), by_value);
    }
    if (child_) report_and_exit({trials.front().report.value, here, forks_});
    if (std::getenv("QUARN_BOT_VERBOSE")) {
        std::fprintf(stderr, "piece %g next %g, bullets %g:", game::piece_queue(0), game::piece_queue(1), game::bullets);
        for (const Trial& t : trials) std::fprintf(stderr, " [%s: %.0f]", t.plan.text().c_str(), t.report.value);
        std::fprintf(stderr, "\n");
        for (int row = kTop; row <= kBottom; ++row) {
            std::fprintf(stderr, "  |");
            for (int col = kLeft; col <= kRight; ++col) std::fputc(field.at(col, row), stderr);
            std::fprintf(stderr, "|\n");
        }
    }
    runner_ = PlanRunner(trials.front().plan);
    next_press_.reset();
    expected_signature_ = trials.front().report.signature;
}

bool SearchPlayer::try_plans(BotPlatform& platform, std::vector<Trial>& trials, int depth) {
    for (Trial& trial : trials) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            ::close(fds[0]);
            if (report_fd_ >= 0) ::close(report_fd_);
            child_ = true;
            depth_ = depth;
            report_fd_ = fds[1];
            child_start_us_ = platform.now_us();
            forks_ = 0;
            runner_ = PlanRunner(trial.plan);
            next_press_.reset();
            return false;
        }
        ::close(fds[1]);
        Report report;
        const bool got = read_all(fds[0], &report, sizeof report);
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!got) {
            std::cerr << "quarn-bot: stage " << options_.stage << ": the trial of \"" << trial.plan.text()
                      << "\" ended without a report (status " << status << ")\n";
            report = {kLost * 2, 0, 0};
        }
        trial.report = report;
        forks_ += 1 + report.forks;
    }
    return true;
}

double SearchPlayer::value_here(BotPlatform& platform) const {
    const int bullets = static_cast<int>(game::bullets);
    if (platform.outcome() == Outcome::Cleared) return kWon + 100.0 * bullets;
    const Field field = read_field(*platform.screen(), static_cast<int>(game::piece_col), static_cast<int>(game::piece_row));
    const Features f = measure(field);
    if (platform.outcome() == Outcome::GameOver) return kLost - 100.0 * f.remaining;
    double value = -100.0 * f.remaining;
    value -= 25.0 * (f.remaining - f.reachable);
    value -= 10.0 * f.junk + 5.0 * f.high_junk;
    value -= 2.0 * f.blocks;
    value += 4.0 * bullets;
    value += 12.0 * f.values_covered;
    if (f.entry_depth < 5) value -= 150.0 * (5 - f.entry_depth);
    // Not enough pieces left for what is left to clear: about one piece a digit.
    if (bullets < f.remaining) value -= 60.0 * (f.remaining - bullets);
    return value;
}

std::uint64_t SearchPlayer::signature(BotPlatform& platform) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(platform.now_us());
    mix(static_cast<std::uint64_t>(platform.outcome()));
    for (float v : {game::stage, game::bullets, game::score, game::piece_col, game::piece_row, game::piece_queue(0),
                    game::piece_queue(1), game::fall_delay}) {
        mix(static_cast<std::uint64_t>(std::llround(static_cast<double>(v) * 16)));
    }
    mix(rt().random_seed);
    if (const platform::ScreenImage* screen = platform.screen()) {
        for (const platform::CellRow& row : screen->cells) {
            for (std::uint8_t c : row.chars) mix(c);
        }
    }
    return h;
}

void SearchPlayer::report_and_exit(const Report& report) {
    const bool ok = write_all(report_fd_, &report, sizeof report);
    ::_exit(ok ? 0 : 1);
}

// The root's play of a plan must end exactly as the child's trial of it did: the same
// time, field, score, pieces and generator. Anything else is a fault worth stopping for.
bool SearchPlayer::check_replay(BotPlatform& platform) {
    if (child_ || !expected_signature_ || *expected_signature_ == signature(platform)) return true;
    std::cerr << "quarn-bot: stage " << options_.stage << ": the play of a plan did not come out as its trial did\n";
    result_.diverged = true;
    return false;
}

void SearchPlayer::finish(BotPlatform& platform) {
    finished_ = true;
    result_.won = platform.outcome() == Outcome::Cleared && !result_.diverged;
    result_.bullets_left = static_cast<int>(game::bullets);
    result_.pieces_used = start_bullets_ - result_.bullets_left;
    result_.stage_digits = start_bullets_ / 3;
    const std::uint64_t end_us = platform.outcome() != Outcome::None ? platform.outcome_us() : platform.now_us();
    result_.play_seconds = static_cast<double>(end_us - first_piece_us_) / 1e6;
    result_.forks = forks_;
}

}  // namespace quarn::bot
