// The stage report: the figures of each stage, the rules they must keep, table and chart.
#include "tools/bot/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/common/png_writer.h"

namespace quarn::bot {
namespace {

// Stages up to 7 must win every play, later ones at least 8 in 10, checked in integers: 8 wins of
// 10 gives 80 >= 80 and passes, 7 of 10 gives 70 < 80 and fails.
bool enough_wins(const StageFigures& f) {
    return f.stage <= 7 ? f.wins == f.plays : f.wins * 10 >= f.plays * 8;
}

// snprintf truncates anything longer than the 32-character buffer instead of writing past it.
std::string fixed(double v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Only stages in from..to with at least one win count, since an unwon stage keeps difficulty 0.
// The count goes out through `count` so callers can demand a full window. Example: difficulties 2,
// 2, 3, 3 and one unwon stage give count 4 and mean 2.5. It returns 0 when nothing counts.
double mean_difficulty(const std::vector<StageFigures>& stages, int from, int to, int* count) {
    double sum = 0;
    *count = 0;
    for (const StageFigures& f : stages) {
        if (f.stage >= from && f.stage <= to && f.wins > 0) {
            sum += f.difficulty;
            ++*count;
        }
    }
    return *count > 0 ? sum / *count : 0;
}

}  // namespace

// Digits is the largest over every play, lost ones included. The other figures are summed over
// wins only, then divided by the win count. Example: wins using 30 and 40 pieces on a 10-digit
// stage give pieces_used 35 and difficulty 3.5.
StageFigures figures(int stage, const std::vector<PlayResult>& plays, double cpu_seconds) {
    StageFigures f;
    f.stage = stage;
    f.plays = static_cast<int>(plays.size());
    f.cpu_seconds = cpu_seconds;
    for (const PlayResult& p : plays) {
        f.digits = std::max(f.digits, p.stage_digits);
        if (!p.won) continue;
        ++f.wins;
        f.bullets_left += p.bullets_left;
        f.pieces_used += p.pieces_used;
        f.play_seconds += p.play_seconds;
    }
    // With no win, the means and difficulty stay 0, which the table prints as "-".
    if (f.wins > 0) {
        f.bullets_left /= f.wins;
        f.pieces_used /= f.wins;
        f.play_seconds /= f.wins;
        if (f.digits > 0) f.difficulty = f.pieces_used / f.digits;
    }
    return f;
}

std::vector<std::string> rule_breaks(const std::vector<StageFigures>& stages) {
    std::vector<std::string> breaks;
    for (const StageFigures& f : stages) {
        if (!enough_wins(f))
            breaks.push_back("stage " + std::to_string(f.stage) + ": won " + std::to_string(f.wins) + " of " +
                             std::to_string(f.plays));
        int n = 0;
        // The window covers the five stages just before this one, so a stage is compared only when
        // all five are present and won (n == 5). Example: a mean of 4.0 sets the bar at 3.0, so
        // 2.9 breaks the rule.
        const double before = mean_difficulty(stages, f.stage - 5, f.stage - 1, &n);
        if (n == 5 && f.wins > 0 && f.difficulty < 0.75 * before)
            breaks.push_back("stage " + std::to_string(f.stage) + ": difficulty " + fixed(f.difficulty, 2) +
                             " is more than 25% below the mean of the five before it (" + fixed(before, 2) + ")");
    }
    int early = 0, late = 0;
    const double early_mean = mean_difficulty(stages, 8, 17, &early);
    const double late_mean = mean_difficulty(stages, 41, 50, &late);
    // Checked only when every stage in both ranges is present and won; an early mean of 2.0 needs
    // a late mean of at least 3.0.
    if (early == 10 && late == 10 && late_mean < 1.5 * early_mean)
        breaks.push_back("stages 41-50: mean difficulty " + fixed(late_mean, 2) + " is below 1.5 times that of 8-17 (" +
                         fixed(early_mean, 2) + ")");
    return breaks;
}

// The layout must stay as it is for read_table to read it back: eight cells, and wins and plays
// joined by '/'.
std::string markdown_table(const std::vector<StageFigures>& stages) {
    std::ostringstream out;
    out << "| stage | digits | wins | bullets left | pieces used | pieces per digit | play time (s) | bot time (s) |\n"
        << "|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const StageFigures& f : stages) {
        const bool won = f.wins > 0;
        out << "| " << f.stage << " | " << f.digits << " | " << f.wins << "/" << f.plays << " | "
            << (won ? fixed(f.bullets_left, 1) : "-") << " | " << (won ? fixed(f.pieces_used, 1) : "-") << " | "
            << (won ? fixed(f.difficulty, 2) : "-") << " | " << (won ? fixed(f.play_seconds, 0) : "-") << " | "
            << fixed(f.cpu_seconds, 1) << " |\n";
    }
    // The means lines do not start with '|', so read_table passes over them.
    const std::string means = means_text(stages);
    if (!means.empty()) out << "\n" << means;
    return out.str();
}

// Each line appears once its range holds at least one won stage, unlike rule_breaks, which needs
// all ten.
std::string means_text(const std::vector<StageFigures>& stages) {
    std::ostringstream out;
    int early = 0, late = 0;
    const double early_mean = mean_difficulty(stages, 8, 17, &early);
    const double late_mean = mean_difficulty(stages, 41, 50, &late);
    if (early > 0) out << "Mean pieces per digit, stages 8-17: " << fixed(early_mean, 2) << "\n";
    if (late > 0) out << "Mean pieces per digit, stages 41-50: " << fixed(late_mean, 2) << "\n";
    return out.str();
}

namespace {

// A cell's whole text as a number; "-" (no win) reads as 0.
bool cell_number(const std::string& cell, double& out) {
    // Reading "-" as 0 matches the 0 that figures leaves for a stage with no win.
    if (cell == "-") {
        out = 0;
        return true;
    }
    char* end = nullptr;
    out = std::strtod(cell.c_str(), &end);
    // The whole cell must be consumed, so "3.5x" and "" fail. An empty cell needs the explicit
    // check because end then equals both start and finish.
    return !cell.empty() && end == cell.c_str() + cell.size();
}

bool whole_number(const std::string& cell, int& out) {
    double v = 0;
    // Rejects "-", fractions and negatives: "7.0" reads as 7, while "7.5" and "-" fail.
    if (!cell_number(cell, v) || cell == "-" || v != static_cast<int>(v) || v < 0) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::vector<StageFigures> read_table(const std::string& text) {
    std::vector<StageFigures> stages;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines not framed by '|' on both ends are skipped. The outer bars are stripped before
        // splitting into cells.
        if (line.size() < 2 || line.front() != '|' || line.back() != '|') continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1, line.size() - 2));
        for (std::string cell; std::getline(row, cell, '|');) {
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            // Only spaces are trimmed; a cell of spaces becomes "".
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        // The header and "---:" rows also have eight cells but fail the number checks below, so
        // only stage rows survive.
        if (cells.size() != 8) continue;
        StageFigures f;
        const auto slash = cells[2].find('/');
        if (slash == std::string::npos || !whole_number(cells[0], f.stage) || !whole_number(cells[1], f.digits) ||
            !whole_number(cells[2].substr(0, slash), f.wins) || !whole_number(cells[2].substr(slash + 1), f.plays) ||
            !cell_number(cells[3], f.bullets_left) || !cell_number(cells[4], f.pieces_used) ||
            !cell_number(cells[5], f.difficulty) || !cell_number(cells[6], f.play_seconds) ||
            !cell_number(cells[7], f.cpu_seconds))
            continue;
        stages.push_back(f);
    }
    return stages;
}

namespace {

// Digits 3 x 5 pixels, for the axis labels.
constexpr const char* kDigitRows[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111",
};

// The background is white, and pixels are stored row by row. fill is inclusive and clips to the
// canvas, so a rectangle partly off it draws only its inside part.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), 0xFFFFFF) {}
    void fill(int x0, int y0, int x1, int y1, platform::Rgb colour) {
        for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
    }
    // A number drawn with its digits 3 x 5 at `scale`, its left top corner at (x, y).
    void number(int x, int y, const std::string& text, int scale, platform::Rgb colour) {
        for (char c : text) {
            if (c == '.') {
                // A dot is one scale-sized square on the bottom pixel row and advances 2 * scale.
                // A digit advances 4 * scale: three columns plus a gap.
                fill(x, y + 4 * scale, x + scale - 1, y + 5 * scale - 1, colour);
                x += 2 * scale;
                continue;
            }
            const char* rows = kDigitRows[c - '0'];
            for (int i = 0; i < 15; ++i) {
                // Pattern index i gives column i % 3 and row i / 3, and each '1' becomes a
                // scale-by-scale square.
                if (rows[i] == '1') fill(x + (i % 3) * scale, y + (i / 3) * scale, x + (i % 3 + 1) * scale - 1, y + (i / 3 + 1) * scale - 1, colour);
            }
            x += 4 * scale;
        }
    }
    bool write(const std::string& path) const { return write_png(path, pixels_, width_, height_); }

private:
    int width_, height_;
    std::vector<platform::Rgb> pixels_;
};

}  // namespace

bool write_chart(const std::string& path, const std::vector<StageFigures>& stages) {
    constexpr int kBar = 14, kLeftMargin = 50, kBottomMargin = 40, kTopMargin = 20, kPlotHeight = 300;
    // One 14-pixel bar per stage between the margins; 50 stages give 50 + 700 + 20 = 770 pixels.
    const int width = kLeftMargin + kBar * static_cast<int>(stages.size()) + 20;
    const int height = kTopMargin + kPlotHeight + kBottomMargin;
    double top = 1;
    for (const StageFigures& f : stages) top = std::max(top, f.difficulty);
    // The axis top is at least 1, rounded up to the next half: a largest difficulty of 3.2 gives
    // 3.5.
    top = std::ceil(top * 2) / 2;
    Canvas canvas(width, height);
    // Maps a value to a pixel row, with 0 at row 320 and top at row 20. With top 3.5, the value
    // 1.75 lands on 20 + 300 - 150 = 170.
    auto y_of = [&](double v) { return kTopMargin + kPlotHeight - static_cast<int>(std::lround(v / top * kPlotHeight)); };
    const platform::Rgb grid = 0xDDDDDD, ink = 0x333333;
    // The epsilon keeps the line at top itself despite the float sum of 0.5 steps.
    for (double v = 0; v <= top + 1e-9; v += 0.5) {
        canvas.fill(kLeftMargin, y_of(v), width - 10, y_of(v), grid);
        // Labels at scale 2 are 10 pixels tall, so shifting up 5 centres them on their grid line.
        canvas.number(8, y_of(v) - 5, fixed(v, 1), 2, ink);
    }
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const StageFigures& f = stages[i];
        const int x = kLeftMargin + static_cast<int>(i) * kBar;
        const platform::Rgb colour = !enough_wins(f) ? 0xCC3333 : 0x3C9A4C;
        // An unwon stage has no difficulty, so it gets a 4-pixel stub, red because it also fails
        // enough_wins.
        if (f.wins > 0) canvas.fill(x + 2, y_of(f.difficulty), x + kBar - 2, y_of(0), colour);
        else canvas.fill(x + 2, y_of(0) - 4, x + kBar - 2, y_of(0), colour);
        // Only the first stage and every fifth are labelled, which keeps the labels from crowding.
        if (f.stage % 5 == 0 || f.stage == 1) canvas.number(x, y_of(0) + 8, std::to_string(f.stage), 2, ink);
    }
    int early = 0;
    const double early_mean = mean_difficulty(stages, 8, 17, &early);
    if (early > 0) {
        // The 1.5 times line marks the bar that rule_breaks sets for stages 41-50.
        canvas.fill(kLeftMargin, y_of(early_mean), width - 10, y_of(early_mean), 0x888888);
        canvas.fill(kLeftMargin, y_of(1.5 * early_mean), width - 10, y_of(1.5 * early_mean), 0x888888);
    }
    // The axis is drawn last so it lies over the bars' bottom edges.
    canvas.fill(kLeftMargin, y_of(0), width - 10, y_of(0), ink);
    return canvas.write(path);
}

}  // namespace quarn::bot
