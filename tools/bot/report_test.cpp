// Tests of the stage report's figures and of the rules the stage set must keep.
#include "tools/bot/report.h"

#include <gtest/gtest.h>

namespace quarn::bot {
namespace {

// Builds one play whose bullets left are three a digit less the pieces used, so play(true, 10, 5)
// leaves 15 - 10 = 5 bullets.
PlayResult play(bool won, int pieces, int digits) {
    PlayResult p;
    p.won = won;
    p.pieces_used = pieces;
    p.stage_digits = digits;
    p.bullets_left = digits * 3 - pieces;
    return p;
}

TEST(StageFigures, DifficultyIsPiecesPerDigitOverTheWinsOnly) {
    // Only the two wins count: pieces (10 + 14) / 2 = 12, difficulty 12 / 5 = 2.4, bullets left (5
    // + 1) / 2 = 3. The lost play's 15 pieces and 0 bullets are left out, while plays still counts
    // all three.
    const StageFigures f = figures(9, {play(true, 10, 5), play(true, 14, 5), play(false, 15, 5)}, 1.0);
    EXPECT_EQ(f.wins, 2);
    EXPECT_EQ(f.plays, 3);
    EXPECT_DOUBLE_EQ(f.pieces_used, 12);
    EXPECT_DOUBLE_EQ(f.difficulty, 12.0 / 5);
    EXPECT_DOUBLE_EQ(f.bullets_left, 3);
}

// Every stage built here has ten plays, so its wins read as a count out of ten.
StageFigures stage(int number, int wins, double difficulty) {
    StageFigures f;
    f.stage = number;
    f.plays = 10;
    f.wins = wins;
    f.difficulty = difficulty;
    return f;
}

TEST(RuleBreaks, WinsNeeded) {
    struct Case {
        int stage, wins;
        bool breaks;
    };
    // With one stage alone, only its wins can break a rule. Stage 3 with 10 and stage 8 with 8
    // pass, while stage 7 with 9, stage 8 with 7 and stage 50 with 0 each break once, so stage 8
    // asks for fewer wins than stage 7.
    for (const Case& c : {Case{3, 10, false}, Case{7, 9, true}, Case{8, 8, false}, Case{8, 7, true}, Case{50, 0, true}}) {
        EXPECT_EQ(rule_breaks({stage(c.stage, c.wins, 1)}).size(), c.breaks ? 1u : 0u) << c.stage << " " << c.wins;
    }
}

TEST(RuleBreaks, AStageMuchEasierThanTheFiveBeforeIt) {
    std::vector<StageFigures> stages;
    for (int s = 10; s <= 14; ++s) stages.push_back(stage(s, 10, 2.0));
    // After five stages at 2.0, a difficulty of 1.55 passes and 1.45 breaks, so the limit lies
    // between the two.
    stages.push_back(stage(15, 10, 1.55));
    EXPECT_TRUE(rule_breaks(stages).empty());
    stages.back().difficulty = 1.45;
    EXPECT_EQ(rule_breaks(stages).size(), 1u);
}

TEST(RuleBreaks, TheLastTenMustBeHalfAgainAsHardAsEightToSeventeen) {
    std::vector<StageFigures> stages;
    for (int s = 8; s <= 17; ++s) stages.push_back(stage(s, 10, 2.0));
    // The last ten at 2.9 fall short of half again over 2.0, which is 3.0, and break one rule. At
    // exactly 3.0 they pass.
    for (int s = 41; s <= 50; ++s) stages.push_back(stage(s, 10, 2.9));
    EXPECT_EQ(rule_breaks(stages).size(), 1u);
    for (auto& f : stages)
        if (f.stage >= 41) f.difficulty = 3.0;
    EXPECT_TRUE(rule_breaks(stages).empty());
}

}  // namespace
// The rows a table was written with come back from the note that holds it; nothing else
// in the note is taken for a row.
TEST(ReadTable, GivesBackTheRowsOfAWrittenTableAndNothingElse) {
    StageFigures won = stage(12, 9, 1.8);
    won.digits = 9;
    won.bullets_left = 10.8;
    won.pieces_used = 16.2;
    won.play_seconds = 35;
    won.cpu_seconds = 31.1;
    // A stage with no wins carries a difficulty of 0, and the read must keep it.
    StageFigures lost = stage(13, 0, 0);
    lost.digits = 8;
    lost.cpu_seconds = 2;
    // The note has a four-column table before the written one and a row after it with x in a
    // number column. Neither may come back as a row.
    const std::string note = "# Stages\n\n| stage | before | after | change |\n|---|---|---|---|\n"
                             "| 3 | 6/10 | 10/10, 1.28 pieces a digit | two digits a shaft |\n\n" +
                             markdown_table({won, lost}) + "\n| 14 | 8 | 9/10 | x | 10.0 | 1.25 | 19 | 21.6 |\n";
    const std::vector<StageFigures> rows = read_table(note);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].stage, 12);
    EXPECT_EQ(rows[0].digits, 9);
    EXPECT_EQ(rows[0].wins, 9);
    EXPECT_EQ(rows[0].plays, 10);
    EXPECT_DOUBLE_EQ(rows[0].bullets_left, 10.8);
    EXPECT_DOUBLE_EQ(rows[0].pieces_used, 16.2);
    EXPECT_DOUBLE_EQ(rows[0].difficulty, 1.8);
    EXPECT_DOUBLE_EQ(rows[0].play_seconds, 35);
    EXPECT_DOUBLE_EQ(rows[0].cpu_seconds, 31.1);
    EXPECT_EQ(rows[1].stage, 13);
    EXPECT_EQ(rows[1].wins, 0);
    EXPECT_DOUBLE_EQ(rows[1].difficulty, 0);
    // Writing the read rows gives back the same text, so nothing is lost or rounded on the way.
    EXPECT_EQ(markdown_table(rows), markdown_table({won, lost}));
}

}  // namespace quarn::bot
