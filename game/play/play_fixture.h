// A game on the fake platform for tests of play routines: globals started, sound on, a
// folder for the save, and the field written cell by cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/globals.h"
#include "runtime/console/sound.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temp_dir.h"

namespace quarn::game::testing {

// A runtime test in a folder of its own with an empty data/ beside it, where the save goes.
class PlayTest : public quarn::testing::RuntimeTest {
protected:
    PlayTest() {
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
    // The clock's time `n` milliseconds from now.
    std::uint64_t ms(std::uint64_t n) const { return platform.now_us + n * 1000; }
    // The cue numbers played since the last call, in order.
    std::vector<int> cues() {
        std::vector<int> out;
        out.reserve(platform.sound_commands.size());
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

    quarn::testing::TempDir folder{"quarn-play", {"data"}};
    quarn::testing::WorkingFolder inside{folder.dir()};
};

}  // namespace quarn::game::testing
