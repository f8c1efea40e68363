// One piece's plan (where to steer it and what to press), and the plans worth trying.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "tools/bot/field.h"

namespace quarn::bot {

// Complement the digit first (Space at the top), steer to `col1`, optionally slide at
// `slide_row` to `col2` (under something that hangs over it), then drop (Down) or rise
// (Space: a rising piece knocks out a block, turns a star into a digit, takes a "G").
struct Plan {
    bool complement = false;
    int col1 = kEntryCol;
    int slide_row = 0;  // 0: no slide
    int col2 = 0;
    bool rise = false;

    std::string text() const;
};

enum class Press { Left, Right, Down, Space };

// A plan's presses for the piece as the game moves it: asked before every key, given the
// piece's cell. Nothing: let it fall. A sideways press that did not move the piece gives
// that move up (something stands in the way) and goes on with the rest.
class PlanRunner {
public:
    PlanRunner() = default;
    explicit PlanRunner(const Plan& plan);
    std::optional<Press> next(int col, int row);

private:
    struct Command {
        enum class Kind { Move, FallTo, Press } kind;
        int value = 0;
        Press press = Press::Down;
    };
    std::vector<Command> commands_;
    std::size_t index_ = 0;
    int moved_from_ = -1;  // the column of the last sideways press, -1 when none is pending
};

// The plans the bot tries for a piece at (col, row) on `field`: every column from the
// top, with and without the complement, and the slides under overhangs with a drop or a
// rise at their end.
std::vector<Plan> candidate_plans(const Field& field);

// The events a press sends, as a window sends them, and its name in a headless script.
std::vector<platform::Event> press_events(Press press);
const char* press_name(Press press);

}  // namespace quarn::bot
