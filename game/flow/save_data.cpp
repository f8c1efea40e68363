// The save-data file data\QUARN.otk: seven comma-separated records, 78 items, read once at
// start-up and written whole after everything worth keeping.
#include <array>
#include <cmath>
#include <string>

#include "game/globals.h"
#include "game/routines.h"

namespace quarn::game {
namespace {

constexpr std::string_view kFileName = "data\\QUARN.otk";
constexpr std::string_view kHeader = "QUARN-data";

// The table positions in the order their items stand in a record: scores alternate from
// both ends, names run from the last position to the first with the middle kept.
constexpr std::array<int, 10> kScoreOrder{1, 9, 2, 8, 3, 7, 4, 6, 5, 10};
constexpr std::array<int, 10> kNameOrder{10, 2, 8, 4, 5, 6, 7, 3, 9, 1};

// The range the options dialog accepts. A speed outside it has not been written by the game:
// a huge one would make the fall countdown too long to ever run down.
constexpr float kSlowestSpeed = 5.0f, kFastestSpeed = 0.2f;

// The file the load found but could not use (foreign, cut short, out of range). The game
// starts as without a file, but the player's tables may still be in it: the first save
// moves it aside instead of writing over it.
bool damaged_file_found = false;

// Every stored value, as read from the file before any of it is applied.
struct SaveImage {
    float fall_speed_factor = 0, resume_score = 0, resume_stage = 0, stage_limit = 0;
    float resume_bullets = 0, resume_digit_range = 0;
    std::array<float, 11> puzzle_scores{}, endurance_scores{}, puzzle_stages{};
    std::array<std::string, 11> puzzle_names, endurance_names, puzzle_stamps, endurance_stamps;
};

// Runs `read`, a run of item reads from file 1. A file that ends early, has an empty item
// where a number belongs or a number too large for one makes it fail: such a file is then
// treated like one with a foreign header instead of sending every start of the game into
// the error trap. Any other error still goes on to the game's trap.
template <typename F>
bool read_guarded(F read) {
    const CaughtError failure = run_with_stand_in_trap([&] {
        input_file_begin(1);
        read();
    });
    switch (failure.number) {
        case ErrorNumber::None: return true;
        case ErrorNumber::InputPastEnd:
        case ErrorNumber::EmptyNumberItem:
        case ErrorNumber::Overflow:  // a number item too large for the game's numbers
            return false;
        default:
            raise_error(failure.number, failure.info);
            return false;
    }
}

// Items 2-78, into `image` only: nothing is applied unless the whole file reads.
void read_items(SaveImage& image) {
    read_file_item(false);  // reserved
    image.fall_speed_factor = read_file_number();
    image.resume_score = read_file_number();
    image.resume_stage = read_file_number();
    image.stage_limit = read_file_number();
    image.resume_bullets = read_file_number();
    image.resume_digit_range = read_file_number();
    for (int p : kScoreOrder) image.puzzle_scores[p] = read_file_number();
    for (int p : kScoreOrder) image.endurance_scores[p] = read_file_number();
    for (int p : kNameOrder) image.puzzle_names[p] = read_file_item(false);
    for (int p : kNameOrder) image.endurance_names[p] = read_file_item(false);
    for (int p = 1; p <= 10; ++p) image.puzzle_stamps[p] = read_file_item(false);
    for (int p = 1; p <= 10; ++p) image.endurance_stamps[p] = read_file_item(false);
    for (int p = 1; p <= 10; ++p) image.puzzle_stages[p] = read_file_number();
}

void apply(const SaveImage& image) {
    step(); fall_speed_factor = image.fall_speed_factor;
    step(); resume_score = image.resume_score;
    step(); resume_stage = image.resume_stage;
    step(); stage_limit = image.stage_limit;
    step(); resume_bullets = image.resume_bullets;
    step(); resume_digit_range = image.resume_digit_range;
    for (int p = 1; p <= 10; ++p) {
        step(); puzzle_scores(p) = image.puzzle_scores[p]; endurance_scores(p) = image.endurance_scores[p];
        step(); puzzle_names(p) = image.puzzle_names[p]; endurance_names(p) = image.endurance_names[p];
        step(); puzzle_stamps(p) = image.puzzle_stamps[p]; endurance_stamps(p) = image.endurance_stamps[p];
        step(); puzzle_stages(p) = image.puzzle_stages[p];
    }
}

}  // namespace

void load_save_data() {
    damaged_file_found = false;
    step(); locate(7, 12);
    step(); print(spc(3), SJ("Loading･･･"), spc(10));
    step();
    if (!file_exists(Str(kFileName))) return;
    step(); open_input(kFileName, 1);
    // An empty file has no header item: it counts as a foreign file too.
    std::string header;
    step();
    read_guarded([&] { header = read_file_item(false); });
    step(); choice = header;
    if (choice != kHeader) {
        step(); close_file(1);
        damaged_file_found = true;
        return;
    }
    SaveImage image;
    step();
    const bool complete = read_guarded([&] { read_items(image); });
    step(); close_file(1);
    // Not a comparison that a NaN would pass: it stays out of range.
    const bool speed_ok = std::isgreaterequal(image.fall_speed_factor, kFastestSpeed) &&
                          std::islessequal(image.fall_speed_factor, kSlowestSpeed);
    if (complete && speed_ok) {
        apply(image);
    } else {
        damaged_file_found = true;
    }
}

void save_data() {
    step(); color(2);
    step(); locate(10, 22);
    step(); print(SJ("Saveing･･･"));
    step(); choice = kHeader;
    if (damaged_file_found) {
        damaged_file_found = false;
        keep_damaged_file(kFileName);
    }
    // Mode 11 writes beside the old file and puts the new one in its place only when it is
    // closed whole, so a save that fails half-way leaves the last good file.
    step(); open_output(kFileName, 1);
    step(); write_file(1, choice, "0000000", fall_speed_factor, resume_score, resume_stage, stage_limit,
                       resume_bullets, resume_digit_range, puzzle_scores(1), puzzle_scores(9), puzzle_scores(2),
                       puzzle_scores(8), puzzle_scores(3), puzzle_scores(7), puzzle_scores(4), puzzle_scores(6),
                       puzzle_scores(5), puzzle_scores(10));
    step(); write_file(1, endurance_scores(1), endurance_scores(9), endurance_scores(2), endurance_scores(8),
                       endurance_scores(3), endurance_scores(7), endurance_scores(4), endurance_scores(6),
                       endurance_scores(5), endurance_scores(10));
    step(); write_file(1, puzzle_names(10), puzzle_names(2), puzzle_names(8), puzzle_names(4), puzzle_names(5),
                       puzzle_names(6), puzzle_names(7), puzzle_names(3), puzzle_names(9), puzzle_names(1));
    step(); write_file(1, endurance_names(10), endurance_names(2), endurance_names(8), endurance_names(4),
                       endurance_names(5), endurance_names(6), endurance_names(7), endurance_names(3),
                       endurance_names(9), endurance_names(1));
    step(); write_file(1, puzzle_stamps(1), puzzle_stamps(2), puzzle_stamps(3), puzzle_stamps(4), puzzle_stamps(5),
                       puzzle_stamps(6), puzzle_stamps(7), puzzle_stamps(8), puzzle_stamps(9), puzzle_stamps(10));
    step(); write_file(1, endurance_stamps(1), endurance_stamps(2), endurance_stamps(3), endurance_stamps(4),
                       endurance_stamps(5), endurance_stamps(6), endurance_stamps(7), endurance_stamps(8),
                       endurance_stamps(9), endurance_stamps(10));
    step(); write_file(1, puzzle_stages(1), puzzle_stages(2), puzzle_stages(3), puzzle_stages(4), puzzle_stages(5),
                       puzzle_stages(6), puzzle_stages(7), puzzle_stages(8), puzzle_stages(9), puzzle_stages(10));
    step(); close_file(1);
    step(); color(7);
    step(); locate(10, 22);
    step(); print(spc(20));
}

}  // namespace quarn::game
