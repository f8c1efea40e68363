// A game on the fake platform for tests of play routines: globals started, sound on, keys
// that arrive at a given time of the fake clock, and the field written cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/globals.h"
#include "runtime/console/sound.h"
#include "runtime/core/runtime.h"
#include "tests/support/fake_platform.h"

namespace quarn::game::testing {

// A folder of its own with an empty data/ beside it, where the save goes.
class DataFolder {
public:
    DataFolder() {
        dir_ = std::filesystem::temp_directory_path() /
               ("quarn-play-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~DataFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path dir_, old_;
};

// Keys that reach the event queue only once the clock has passed their time, as a player's
// keys arrive while the game waits.
class TimedKeysPlatform : public quarn::testing::FakePlatform {
public:
    std::vector<std::pair<std::uint64_t, platform::Event>> timed;

    void key_at(std::uint64_t at_us, std::uint8_t ch) { timed.emplace_back(at_us, platform::Event::character(ch)); }
    void key_at(std::uint64_t at_us, platform::Key key) { timed.emplace_back(at_us, platform::Event::key_down(key)); }
    std::optional<platform::Event> poll_event() override {
        release();
        return FakePlatform::poll_event();
    }
    std::optional<platform::Event> wait_event(std::int64_t timeout_us) override {
        release();
        if (events.empty() && !timed.empty()) {
            // The next key, if it comes before the timeout, ends the wait at its own time.
            std::uint64_t next = timed.front().first;
            for (auto& entry : timed) next = std::min(next, entry.first);
            if (timeout_us < 0 || next <= now_us + static_cast<std::uint64_t>(timeout_us)) {
                now_us = std::max(now_us, next);
                release();
            }
        }
        return FakePlatform::wait_event(timeout_us);
    }

private:
    void release() {
        for (auto it = timed.begin(); it != timed.end();) {
            if (it->first <= now_us) {
                events.push_back(it->second);
                it = timed.erase(it);
            } else {
                ++it;
            }
        }
    }
};

class PlayTest : public ::testing::Test {
protected:
    PlayTest() : runtime(platform), scope(runtime) {
        runtime.frame.events[kBreakEvent].flags |= kEventEnabled;
        create_window(runtime.window);
        init_globals();
        cls();
        scale_x = 640.0f / 800.0f;
        scale_y = 384.0f / 528.0f;
        sound_object = 0;
        sound_open(&sound_object);
        platform.close_when_idle = false;
    }
    ~PlayTest() override { sound_object = 0; }

    // Writes a column of the field from the top row `row` down, one character a cell
    // (the small view only, as the rules read it).
    void column(float col, float row, std::string_view cells) {
        for (char c : cells) {
            locate(col, row);
            put(std::string_view(&c, 1));
            row = row + 1;
        }
    }
    void row_cells(float col, float row, std::string_view cells) {
        locate(col, row);
        put(cells);
    }
    char cell(int col, int row) const {
        return static_cast<char>(runtime.window.image.cells[static_cast<size_t>(row)].chars[static_cast<size_t>(col)]);
    }
    std::string text(int row, int from, int count) const {
        const auto& cells = runtime.window.image.cells[static_cast<size_t>(row)];
        return std::string(reinterpret_cast<const char*>(cells.chars.data()) + from, static_cast<size_t>(count));
    }
    // The cue numbers played since the last call, in order.
    std::vector<int> cues() {
        std::vector<int> out;
        for (const auto& c : platform.sound_commands) out.push_back(std::stoi(c.substr(c.size() - 6, 2)));
        platform.sound_commands.clear();
        return out;
    }
    void place_piece(float col, float row, float value) {
        piece_col = prev_col = col;
        piece_row = prev_row = row;
        piece_queue(0) = value;
        piece_text = right(str(value), 1);
    }

    DataFolder folder;
    TimedKeysPlatform platform;
    Runtime runtime;
    RuntimeScope scope;
};

}  // namespace quarn::game::testing
