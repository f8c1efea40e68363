// The top-ten rules: which names are accepted, and where a new entry lands.
#include "game/flow/ranking.h"

#include "game/globals.h"
#include "tests/support/runtime_fixture.h"

namespace quarn::game {
namespace {

// Every test starts from freshly initialised globals, so tables and last stamps hold their start
// values.
class RankingTest : public testing::RuntimeTest {
protected:
    RankingTest() { init_globals(); }
};

TEST_F(RankingTest, NameValidation) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"", true},
        {"Abc 09.z", true},
        {"ZZ", true},
        {"a,b", false},
        {"a\"b", false},
        {"a-b", false},
        {"@", false},
        {"[", false},
        {"`", false},
        {"{", false},
        {"/", false},
        {":", false},
        {SJ("ＡＢ"), false},
        {"\xB1", false},  // a half-width katakana byte
    };
    // Streaming the case's name shows which input failed.
    for (const auto& c : cases) EXPECT_EQ(valid_name(c.name), c.valid) << c.name;
}

// Positions 2 and 3 both score 300, so the new 300 must land at 4, below them. Old rows 4-9 each
// move down one, and the old tenth row (50) is gone.
TEST_F(RankingTest, EqualScoresKeepTheirPlaceBeforeTheNewEntry) {
    const float scores[] = {0, 500, 300, 300, 200, 100, 90, 80, 70, 60, 50};
    for (int p = 1; p <= 10; ++p) {
        puzzle_scores(p) = scores[p];
        puzzle_names(p) = "old" + std::to_string(p);
        puzzle_stages(p) = static_cast<float>(p);
        puzzle_stamps(p) = "s" + std::to_string(p);
    }
    game_mode = 0;
    score = 300;
    stage = 42;
    enter_top_ten("new");

    const char* names[] = {"", "old1", "old2", "old3", "new", "old4", "old5", "old6", "old7", "old8", "old9"};
    const float stages[] = {0, 1, 2, 3, 42, 4, 5, 6, 7, 8, 9};
    for (int p = 1; p <= 10; ++p) {
        EXPECT_EQ(puzzle_names(p).bytes(), names[p]) << p;
        EXPECT_EQ(puzzle_stages(p), stages[p]) << p;
    }
    EXPECT_EQ(puzzle_scores(4), 300);
    EXPECT_EQ(puzzle_scores(5), 200);
    EXPECT_EQ(puzzle_stamps(5).bytes(), "s4") << "stamps move with their rows";
    // The stamp is the date, a blank and the time, and marks the new row.
    EXPECT_EQ(puzzle_stamps(4).bytes(), "11/01/05 12:00:00");
    EXPECT_EQ(puzzle_last_stamp.bytes(), puzzle_stamps(4).bytes());
    // A puzzle entry leaves the endurance last stamp at its start value.
    EXPECT_EQ(endurance_last_stamp.bytes(), "1");
}

// In mode 1 no puzzle column may change: stages keep 1-10 and the puzzle last stamp keeps its
// start value. Meanwhile the new 70 rises above the 50 that was at position 1.
TEST_F(RankingTest, EnduranceEntryLeavesThePuzzleTableAlone) {
    for (int p = 1; p <= 10; ++p) puzzle_stages(p) = static_cast<float>(p);
    endurance_scores(1) = 50;
    game_mode = 1;
    score = 70;
    stage = 0;
    enter_top_ten("run");
    EXPECT_EQ(endurance_names(1).bytes(), "run");
    EXPECT_EQ(endurance_scores(1), 70);
    EXPECT_EQ(endurance_scores(2), 50);
    EXPECT_EQ(endurance_last_stamp.bytes(), endurance_stamps(1).bytes());
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(puzzle_stages(p), p);
    EXPECT_EQ(puzzle_last_stamp.bytes(), "1");
}

}  // namespace
}  // namespace quarn::game
