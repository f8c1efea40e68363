// The stage report: per-stage figures over the plays, the difficulty rules, table and chart.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/bot/search.h"

namespace quarn::bot {

struct StageFigures {
    int stage = 0;
    int plays = 0;
    int wins = 0;
    int digits = 0;
    double bullets_left = 0;   // means over the wins
    double pieces_used = 0;
    double play_seconds = 0;
    double cpu_seconds = 0;    // the bot's own time, over all plays of the stage
    double difficulty = 0;     // pieces used per stage digit over the wins (0: no win)
};

StageFigures figures(int stage, const std::vector<PlayResult>& plays, double cpu_seconds);

// What breaks the rules for the stage set: too few wins (8 in 10, all for stages 1-7), a
// stage much easier than the five before it, the last ten not harder enough than 8-17.
std::vector<std::string> rule_breaks(const std::vector<StageFigures>& stages);

// The table, then its means (means_text).
std::string markdown_table(const std::vector<StageFigures>& stages);
// The mean difficulty of stages 8-17 and of 41-50, a line each, for those the rows hold.
std::string means_text(const std::vector<StageFigures>& stages);

// The stage rows of a table markdown_table wrote, read back from any text that holds one
// (the stage note, say); other lines and other tables are passed over. So a stage measured
// again on its own can take its new row in the note, and the rules and the chart follow
// from the table without playing every stage again.
std::vector<StageFigures> read_table(const std::string& text);

// A bar per stage, its height the difficulty; green when its wins pass, red when not; the
// 8-17 mean and 1.5 times it as grey lines.
bool write_chart(const std::string& path, const std::vector<StageFigures>& stages);

}  // namespace quarn::bot
