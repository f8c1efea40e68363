// The scripted player's timeline: the virtual clock, and when each command reaches the program.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/headless/script.h"

namespace quarn::platform::headless {

// The clock moves only while the program sleeps or waits. Commands run in script order once
// the clock reaches their time: key, type and close put their events into a queue that the
// program empties through poll and wait, as a window's message queue; a dump is handed to
// the writer at a moment the program sleeps or blocks, so it sees the screen as shown.
//
// F1 belongs to the platform: when it is the event the program would take next, the key
// card opens instead, and the program's poll or wait does not return until the next key
// (taken too: it only closes the card) or a close (left for the program). The script runs
// on meanwhile, dumps included, and the span is held off the program's clock.
class Timeline {
public:
    using DumpWriter = std::function<void(const std::string& name)>;

    Timeline(std::vector<ScriptCommand> commands, DumpWriter write_dump);

    // Microseconds since the start (the time of day runs on this).
    std::uint64_t now_us() const { return now_us_; }
    // The clock the program measures elapsed time with: the spans the card was up are not in it.
    std::uint64_t program_us() const { return now_us_ - held_us_; }
    // Whether the key card is up (only ever seen by the dump writer).
    bool card_up() const { return card_up_; }

    // Runs every command due up to the end of the sleep (its events only wait in the queue:
    // a sleep is never cut short), then moves the clock to that end.
    void sleep_ms(std::uint32_t ms) { sleep_us(std::uint64_t{ms} * 1000); }
    void sleep_us(std::uint64_t us);

    // The next event, moving the clock to the moment it comes; nothing when `timeout_us`
    // (negative: no limit) passes first, the clock then standing at that limit.
    std::optional<Event> wait_event(std::int64_t timeout_us);

    // Moves the clock to the moment an event is waiting for the program (the next command
    // that queues one, or the end of the script as a poll would learn of it), and says so;
    // false when `timeout_us` passes first, the clock then standing at that limit. Takes
    // nothing: the key card and the events stay for the poll that follows.
    bool wait_input(std::int64_t timeout_us);

    // An event that is due now, without moving the clock. A pending dump stops the commands
    // here until the program blocks, and those after it wait for it.
    std::optional<Event> poll_event();

private:
    bool script_done() const { return next_ == commands_.size(); }
    std::uint64_t next_time_us() const { return commands_[next_].at_ms * 1000; }
    // An event waiting for the program, with the key press or typed character it is part of.
    struct Queued {
        Event event;
        std::uint64_t press = 0;
    };

    void run_next();
    // The clock's reading `timeout_us` from now (negative: never), kept within range.
    std::uint64_t deadline_after(std::int64_t timeout_us) const;
    // Runs the commands whose time has come, stopping at a dump.
    void run_due_presses();
    bool card_next() const;
    // Holds the program while the key card is up; returns how long it was up.
    std::uint64_t hold_for_card();
    void drop_press();
    Event hand_out();
    Event hand_out_end_close();

    std::vector<ScriptCommand> commands_;
    DumpWriter write_dump_;
    std::size_t next_ = 0;
    std::deque<Queued> queue_;
    std::uint64_t presses_ = 0;
    std::uint64_t now_us_ = 0;
    std::uint64_t end_us_ = 0;            // the time of the last command: the window closes then
    std::uint64_t last_hand_out_us_ = 0;  // when the program last took an event
    bool end_close_sent_ = false;
    bool card_up_ = false;
    std::uint64_t held_us_ = 0;           // how long the card has been up in all
};

}  // namespace quarn::platform::headless
