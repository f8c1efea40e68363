// A platform for unit tests: events are handed in by the test (at once, or when the clock
// reaches a given time), polls and presents are counted, message boxes are kept, and the
// clock only moves when the program sleeps or waits.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace quarn::testing {

// Files are the machine's (the tests work in temporary folders); the rest is pretend.
class FakePlatform : public platform::PosixPlatform {
public:
    std::deque<platform::Event> events;  // what the next polls and waits return
    // Events that join `events` only once the clock has passed their time, as a player's
    // keys arrive while the program waits (a wait ends at the next one's time).
    std::vector<std::pair<std::uint64_t, platform::Event>> timed;
    int polls = 0;                       // poll_event calls that found the queue empty or not
    int waits = 0;
    int input_waits = 0;                 // wait_input calls
    int presents = 0;
    int beeps = 0;
    std::uint64_t now_us = 0;
    bool close_when_idle = true;         // a wait with nothing queued returns a close
    std::string window_failure;          // what open_window answers
    std::string title;
    std::vector<std::string> boxes;      // message box texts (CP932)
    bool keep_shown = false;             // keep the rows of each presented screen in `shown`
    std::vector<std::string> shown;      // the text rows last presented, as the player saw them
    platform::LocalTime clock_start{2011, 1, 5, 12, 0, 0, 0};
    // A slower machine: what each look at the event queue and each shown frame costs on
    // the clock, and who looks at every frame shown (at the clock's time when it is shown).
    std::uint64_t poll_cost_us = 0;
    std::uint64_t present_cost_us = 0;
    std::function<void(const platform::ScreenImage&, std::uint64_t)> on_present;
    std::optional<std::uint64_t> shown_version;  // the screen version last shown
    // The settings store, by hive, key and name; the library texts by path and number.
    std::map<std::string, platform::RegistryValue> registry;
    std::map<std::string, std::string> library_texts;
    std::vector<std::string> sound_commands;  // every sound command sent, as sent
    platform::SoundResult sound_answer;       // what each of them answers
    static std::string registry_path(platform::Hive hive, const std::string& key, const std::string& name) {
        return (hive == platform::Hive::CurrentUser ? "HKCU\\" : "HKLM\\") + key + "\\" + name;
    }

    std::string open_window(const std::string& t) override {
        title = t;
        return window_failure;
    }
    void key_at(std::uint64_t at_us, std::uint8_t ch) { timed.emplace_back(at_us, platform::Event::character(ch)); }
    void key_at(std::uint64_t at_us, platform::Key key) { timed.emplace_back(at_us, platform::Event::key_down(key)); }

    std::optional<platform::Event> poll_event() override {
        release_timed();
        ++polls;
        now_us += poll_cost_us;
        return take();
    }
    std::optional<platform::Event> wait_event(std::int64_t timeout_us) override {
        release_timed();
        if (events.empty() && !timed.empty()) {
            // The next timed event, if it comes before the timeout, ends the wait at its own time.
            std::uint64_t next = timed.front().first;
            for (const auto& entry : timed) next = std::min(next, entry.first);
            if (timeout_us < 0 || next <= now_us + static_cast<std::uint64_t>(timeout_us)) {
                now_us = std::max(now_us, next);
                release_timed();
            }
        }
        ++waits;
        if (auto e = take()) return e;
        if (timeout_us >= 0) {
            now_us += static_cast<std::uint64_t>(timeout_us);
            return std::nullopt;
        }
        if (close_when_idle) return platform::Event::close();
        return std::nullopt;
    }
    // Wakes at the next timed event within the timeout, as a real wait would.
    bool wait_input(std::int64_t timeout_us) override {
        release_timed();
        ++input_waits;
        if (!events.empty()) return true;
        std::optional<std::uint64_t> next;
        for (const auto& entry : timed) next = std::min(next.value_or(entry.first), entry.first);
        if (next && (timeout_us < 0 || *next <= now_us + static_cast<std::uint64_t>(timeout_us))) {
            now_us = std::max(now_us, *next);
            release_timed();
            return true;
        }
        if (timeout_us >= 0) now_us += static_cast<std::uint64_t>(timeout_us);
        return false;
    }
    void present(const platform::ScreenImage& image, bool) override {
        ++presents;
        if (!shown_version || *shown_version != image.version) {
            // A new frame: what a backend would show, at what it costs.
            shown_version = image.version;
            if (on_present) on_present(image, now_us);
            now_us += present_cost_us;
        }
        if (!keep_shown) return;
        shown.clear();
        for (int r = 0; r < image.rows; ++r) {
            const auto& chars = image.cells[static_cast<size_t>(r)].chars;
            shown.emplace_back(reinterpret_cast<const char*>(chars.data()), static_cast<size_t>(image.columns));
        }
    }
    platform::LocalTime local_time() override { return clock_start; }
    const CellFont* cell_font() override { return nullptr; }
    std::uint64_t monotonic_us() override { return now_us; }
    void sleep_ms(std::uint32_t ms) override { now_us += ms * 1000ull; }
    void sleep_us(std::uint64_t us) override { now_us += us; }
    void beep() override { ++beeps; }
    void message_box(const std::string&, const std::string& text, platform::MessageIcon) override {
        boxes.push_back(text);
    }

    std::optional<platform::RegistryValue> registry_read(platform::Hive hive, const std::string& key,
                                                         const std::string& name) override {
        auto it = registry.find(registry_path(hive, key, name));
        if (it == registry.end()) return std::nullopt;
        return it->second;
    }
    bool registry_write(const std::string& key, const std::string& name, const platform::RegistryValue& value) override {
        registry[registry_path(platform::Hive::CurrentUser, key, name)] = value;
        return true;
    }
    platform::SoundResult sound_command(const std::string& command) override {
        sound_commands.push_back(command);
        return sound_answer;
    }
    std::optional<std::string> library_message(const std::string& path, int number) override {
        auto it = library_texts.find(path + "#" + std::to_string(number));
        if (it == library_texts.end()) return std::nullopt;
        return it->second;
    }

private:
    void release_timed() {
        for (auto it = timed.begin(); it != timed.end();) {
            if (it->first <= now_us) {
                events.push_back(it->second);
                it = timed.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::optional<platform::Event> take() {
        if (events.empty()) return std::nullopt;
        platform::Event e = events.front();
        events.pop_front();
        return e;
    }
};

}  // namespace quarn::testing
