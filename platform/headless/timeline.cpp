// The scripted player's timeline: the virtual clock, the event queue and the end of the script.
#include "platform/headless/timeline.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/cp932.h"

namespace quarn::platform::headless {

Timeline::Timeline(std::vector<ScriptCommand> commands, DumpWriter write_dump)
    : commands_(std::move(commands)), write_dump_(std::move(write_dump)) {
    if (!commands_.empty()) end_us_ = commands_.back().at_ms * 1000;
}

void Timeline::run_next() {
    const ScriptCommand& command = commands_[next_++];
    switch (command.kind) {
    case ScriptCommand::Kind::Key:
        ++presses_;
        for (const Event& event : command.events) queue_.push_back({event, presses_});
        break;
    case ScriptCommand::Kind::Type:
        // Each character is a press of its own; a double-byte one is its two bytes.
        for (std::size_t i = 0; i < command.events.size(); ++i) {
            queue_.push_back({command.events[i], ++presses_});
            const Event& event = command.events[i];
            if (event.type == EventType::Char && cp932::is_lead(event.byte) && i + 1 < command.events.size())
                queue_.push_back({command.events[++i], presses_});
        }
        break;
    case ScriptCommand::Kind::Close:
        queue_.push_back({Event::close(), ++presses_});
        break;
    case ScriptCommand::Kind::Dump:
        write_dump_(command.name);
        break;
    }
}

bool Timeline::card_next() const {
    return !queue_.empty() && queue_.front().event.type == EventType::KeyDown && queue_.front().event.key == Key::F1;
}

void Timeline::drop_press() {
    const std::uint64_t press = queue_.front().press;
    while (!queue_.empty() && queue_.front().press == press) queue_.pop_front();
}

std::uint64_t Timeline::hold_for_card() {
    const std::uint64_t from = now_us_;
    drop_press();
    card_up_ = true;
    for (;;) {
        if (!queue_.empty()) {
            if (queue_.front().event.type == EventType::Close) break;
            drop_press();
            break;
        }
        if (script_done()) {
            // The window closes at the time of the last command, card or not.
            now_us_ = std::max(now_us_, end_us_);
            break;
        }
        now_us_ = std::max(now_us_, next_time_us());
        run_next();
    }
    card_up_ = false;
    held_us_ += now_us_ - from;
    last_hand_out_us_ = now_us_;
    return now_us_ - from;
}

Event Timeline::hand_out() {
    const Event event = queue_.front().event;
    queue_.pop_front();
    last_hand_out_us_ = now_us_;
    return event;
}

Event Timeline::hand_out_end_close() {
    end_close_sent_ = true;
    last_hand_out_us_ = now_us_;
    return Event::close();
}

void Timeline::sleep_us(std::uint64_t us) {
    const std::uint64_t target = now_us_ + us;
    while (!script_done() && next_time_us() <= target) {
        now_us_ = std::max(now_us_, next_time_us());
        run_next();
    }
    now_us_ = target;
}

std::uint64_t Timeline::deadline_after(std::int64_t timeout_us) const {
    constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    return timeout_us < 0 ? kNever : now_us_ + std::min(static_cast<std::uint64_t>(timeout_us), kNever - now_us_);
}

std::optional<Event> Timeline::wait_event(std::int64_t timeout_us) {
    const bool forever = timeout_us < 0;
    std::uint64_t deadline = deadline_after(timeout_us);
    for (;;) {
        if (card_next()) {
            // The program's time stands still while the card is up: its limit moves on with it.
            const std::uint64_t held = hold_for_card();
            if (!forever) deadline = held > std::numeric_limits<std::uint64_t>::max() - deadline
                                         ? std::numeric_limits<std::uint64_t>::max()
                                         : deadline + held;
            continue;
        }
        if (!queue_.empty()) return hand_out();
        if (!script_done()) {
            if (next_time_us() > deadline) break;
            now_us_ = std::max(now_us_, next_time_us());
            run_next();
            continue;
        }
        // The script is exhausted: the window closes at the time of its last command. A
        // program that waits on without a limit after that is told so again at once.
        if (!end_close_sent_ && end_us_ <= deadline) {
            now_us_ = std::max(now_us_, end_us_);
            return hand_out_end_close();
        }
        if (forever) return hand_out_end_close();
        break;
    }
    now_us_ = deadline;
    return std::nullopt;
}

bool Timeline::wait_input(std::int64_t timeout_us) {
    const std::uint64_t deadline = deadline_after(timeout_us);
    for (;;) {
        if (!queue_.empty()) return true;
        if (script_done()) break;
        if (next_time_us() > deadline) {
            now_us_ = deadline;
            return false;
        }
        now_us_ = std::max(now_us_, next_time_us());
        run_next();
    }
    // A poll hears of the end of the script once the clock has moved past the last command
    // and the last event taken: wake at the next whole millisecond, where the clock of a
    // program that sleeps in milliseconds can be.
    const std::uint64_t end_heard_us = (std::max(end_us_, last_hand_out_us_) / 1000 + 1) * 1000;
    if (end_heard_us <= deadline) {
        now_us_ = std::max(now_us_, end_heard_us);
        return true;
    }
    now_us_ = deadline;
    return false;
}

void Timeline::run_due_presses() {
    while (!script_done() && next_time_us() <= now_us_ && commands_[next_].kind != ScriptCommand::Kind::Dump)
        run_next();
}

std::optional<Event> Timeline::poll_event() {
    run_due_presses();
    while (card_next()) {
        hold_for_card();
        run_due_presses();
    }
    if (!queue_.empty()) return hand_out();
    // A program that only polls learns of the end of the script too, once its clock has moved
    // on from the last command and from the last event it took (so it has had the time to
    // act on that event first). It is told again each time its clock moves on.
    if (script_done() && now_us_ > std::max(end_us_, last_hand_out_us_)) return hand_out_end_close();
    return std::nullopt;
}

}  // namespace quarn::platform::headless
