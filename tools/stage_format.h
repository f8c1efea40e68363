// Stage files and their drawings: reading and checking a stage file the way the game's
// loader reads it, writing one, the readable drawing it is made from, and the check that
// every digit cell can be reached by a piece.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::tools {

// The field: 13 columns (8-20 on screen) by 15 rows (6-20 on screen).
inline constexpr int kColumns = 13;
inline constexpr int kRows = 15;
inline constexpr int kFirstColumn = 8;
inline constexpr int kFirstRow = 6;
inline constexpr int kCells = kColumns * kRows;
inline constexpr int kItems = kCells + 2;  // head number, cells, check number
// Pieces come in above this column.
inline constexpr int kEntryColumn = 14;

// Cell codes of a stage file.
enum Code : int { kDigit = 0, kBlank = 1, kBlock = 2, kStar = 3, kReflector = 4, kBonus = 5 };

struct Stage {
    long head = 0;
    std::array<int, kCells> codes{};  // row by row from the top, each row left to right

    int& at(int column, int row) { return codes[row * kColumns + column]; }
    int at(int column, int row) const { return codes[row * kColumns + column]; }
    int digit_count() const;
    int bullets() const { return 3 * digit_count(); }
    bool operator==(const Stage&) const = default;
};

// The first fault found, with the 1-based item number it concerns (0 for the file as a
// whole, or a line number for a drawing).
struct Fault {
    int item = 0;
    std::string message;
};

// One item of the file with its text as the game's file input gives it.
struct Item {
    std::string text;
    bool empty_before_comma = false;  // the game's input stops with an error on these
};

// Splits bytes into items the way the game's sequential file input does: commas, colons
// and line ends (CR LF, CR or LF) separate; leading blanks are skipped, trailing blanks
// dropped; a quoted item runs to its closing quote.
std::vector<Item> split_items(std::string_view bytes);

// Reads and checks a stage file's bytes: exactly 197 whole numbers, codes 0-5, and the
// check number equal to the sum of the items before it as the game adds them.
struct ReadResult {
    std::optional<Stage> stage;
    std::optional<Fault> fault;
};
ReadResult read_stage(std::string_view bytes);

// The file's bytes: the head number on the first line, one row of 13 codes a line, the
// check number on the last line, CR LF line ends.
std::string write_stage(const Stage& stage);

// Drawings: an optional "head N" line, then the field between a frame:
//   +-------------+
//   |  o  #  $  G |     15 rows of 13 cells between bars
//   +-------------+
// Cells: " " blank, "o" a stage digit, "#" block, "*" star block, "$" reflector, "G" bonus.
// Lines starting with ";" are comments. A fault's item is the line number.
inline constexpr char kDigitMark = 'o';
struct DrawingResult {
    std::optional<Stage> stage;
    std::optional<Fault> fault;
};
DrawingResult read_drawing(std::string_view text);
std::string write_drawing(const Stage& stage);

// The stage after the start-of-stage settling: digits over blanks fall.
Stage settled(Stage stage);

// Digit cells a piece cannot reach (column, row within the field), found on the settled
// stage: a piece enters at the entry column, moves through blanks while it is in the air,
// stops where something lies below it, collects "G" cells it touches (the last one
// wipes the field), knocks out "#" and
// "*" from below, and clears digits it comes to rest on or beside (which lets what lies
// above settle). Also reports a blocked entry (the two top cells of the entry column must
// be blank, or every new piece overflows at once), and "G" cells a piece can touch before
// anything on the field has changed: collecting them is the whole stage, since the last
// one wipes the field, so a stage must guard them behind digits or blocks to be removed.
struct ReachResult {
    bool entry_blocked = false;
    std::vector<std::pair<int, int>> unreachable;  // field-relative (column, row)
    std::vector<std::pair<int, int>> free_bonus;   // field-relative (column, row)
    bool ok() const { return !entry_blocked && unreachable.empty() && free_bonus.empty(); }
};
ReachResult reach(const Stage& stage);

}  // namespace quarn::tools
