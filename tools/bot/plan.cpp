// Plans for a piece: their presses as the piece moves, and which plans are worth trying.
#include "tools/bot/plan.h"

#include <cstdlib>
#include <map>
#include <tuple>

namespace quarn::bot {

std::string Plan::text() const {
    std::string s = complement ? "complement, " : "";
    s += "column " + std::to_string(col1);
    if (slide_row != 0) s += ", at row " + std::to_string(slide_row) + " to column " + std::to_string(col2);
    s += rise ? ", rise" : ", drop";
    return s;
}

PlanRunner::PlanRunner(const Plan& plan) {
    if (plan.complement) commands_.push_back({Command::Kind::Press, 0, Press::Space});
    commands_.push_back({Command::Kind::Move, plan.col1});
    if (plan.slide_row != 0) {
        commands_.push_back({Command::Kind::FallTo, plan.slide_row});
        commands_.push_back({Command::Kind::Move, plan.col2});
    }
    commands_.push_back({Command::Kind::Press, 0, plan.rise ? Press::Space : Press::Down});
}

std::optional<Press> PlanRunner::next(int col, int row) {
    while (index_ < commands_.size()) {
        const Command& c = commands_[index_];
        switch (c.kind) {
        case Command::Kind::Press:
            ++index_;
            return c.press;
        case Command::Kind::FallTo:
            if (row < c.value) return std::nullopt;
            ++index_;
            break;
        case Command::Kind::Move:
            if (col == c.value || col == moved_from_) {
                // There, or the last press did not move it: go on with the rest.
                moved_from_ = -1;
                ++index_;
                break;
            }
            moved_from_ = col;
            return col < c.value ? Press::Right : Press::Left;
        }
    }
    return std::nullopt;
}

namespace {

// The first row below `row` in `col` where a piece falling there would come to rest.
int landing_row(const Field& field, int col, int row) {
    while (row < kBottom && field.empty(col, row + 1)) ++row;
    return row;
}

// The first cell above `row` in `col` that is not empty (kTop - 1 when none).
int ceiling_row(const Field& field, int col, int row) {
    int r = row - 1;
    while (r >= kTop && field.empty(col, r)) --r;
    return r;
}

}  // namespace

std::vector<Plan> candidate_plans(const Field& field) {
    std::vector<Plan> plans;
    for (bool complement : {false, true}) {
        for (int col = kLeft; col <= kRight; ++col) {
            if (field.empty(col, kTop)) plans.push_back({complement, col, 0, 0, false});
        }
    }
    // Slides: falling down a free column to a row where a sideways path opens under
    // something, then dropping or rising there. Plans that end alike are tried once, with
    // the shortest slide (a long one may not be over before the piece falls on).
    std::map<std::tuple<int, int, int, int>, std::size_t> seen;  // kind, column, row, complement
    auto add = [&](std::tuple<int, int, int, int> key, const Plan& plan) {
        auto [it, fresh] = seen.try_emplace(key, plans.size());
        if (fresh) {
            plans.push_back(plan);
        } else if (std::abs(plan.col2 - plan.col1) < std::abs(plans[it->second].col2 - plans[it->second].col1)) {
            plans[it->second] = plan;
        }
    };
    for (int col1 = kLeft; col1 <= kRight; ++col1) {
        if (!field.empty(col1, kTop)) continue;
        const int bottom = landing_row(field, col1, kTop);
        for (int row = kTop; row <= bottom && row < kBottom; ++row) {
            for (int dir : {-1, 1}) {
                for (int col2 = col1 + dir; col2 >= kLeft && col2 <= kRight; col2 += dir) {
                    const char c = field.at(col2, row);
                    if (c == 'G') {
                        add({0, col2, row, 0}, {false, col1, row, col2, false});
                        break;
                    }
                    if (c != ' ') break;
                    const int ceiling = ceiling_row(field, col2, row);
                    if (ceiling < kTop) continue;  // open above: a drop from the top does the same
                    const char above = field.at(col2, ceiling);
                    const int land = landing_row(field, col2, row);
                    for (bool complement : {false, true}) add({1, col2, land, complement}, {complement, col1, row, col2, false});
                    if (above == '#' || above == '*' || above == 'G') add({2, col2, ceiling, 0}, {false, col1, row, col2, true});
                }
            }
        }
    }
    return plans;
}

std::vector<platform::Event> press_events(Press press) {
    switch (press) {
    case Press::Left: return {platform::Event::key_down(platform::Key::Left)};
    case Press::Right: return {platform::Event::key_down(platform::Key::Right)};
    case Press::Down: return {platform::Event::key_down(platform::Key::Down)};
    case Press::Space: return {platform::Event::character(32)};
    }
    return {};
}

const char* press_name(Press press) {
    switch (press) {
    case Press::Left: return "Left";
    case Press::Right: return "Right";
    case Press::Down: return "Down";
    case Press::Space: return "Space";
    }
    return "";
}

}  // namespace quarn::bot
