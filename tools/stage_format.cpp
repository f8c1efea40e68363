// Stage files and drawings: reading, checking, writing, settling and the reach check.
#include "tools/stage_format.h"

#include <algorithm>
#include <charconv>
#include <deque>

namespace quarn::tools {
namespace {

// The drawing character for cell code k is kCodeChars[k], for example '#' for 2. reach's kByCode
// maps the codes in the same order.
constexpr std::string_view kCodeChars = "o #*$G";  // by code: the drawing's cell characters

// NUL bytes count as blanks just like spaces, so padding between items is skipped.
bool is_blank_byte(char c) { return c == ' ' || c == '\0'; }

// A whole number as the file holds it: optional sign, decimal digits, nothing else.
std::optional<long> whole_number(std::string_view text) {
    // from_chars accepts '-' but not '+', so a leading '+' is removed first. "+7" reads as 7,
    // while "" and "+" are refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, as in "12a" or "1.5", and values that overflow long are refused.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives '+', one '-' per column and '+'. read_drawing skips exactly this line.
std::string frame_line() { return "+" + std::string(kColumns, '-') + "+"; }

}  // namespace

int Stage::digit_count() const {
    int n = 0;
    for (int code : codes) n += code == kDigit;
    return n;
}

// Items end at a comma, colon, LF or CR, and CR LF counts as one separator. So "1,,2" gives three
// items, the middle one empty, and a blank line gives an empty item too.
std::vector<Item> split_items(std::string_view bytes) {
    // A final end-of-file mark (26) is not part of the text.
    if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
    std::vector<Item> items;
    std::size_t i = 0;
    while (i < bytes.size()) {
        while (i < bytes.size() && is_blank_byte(bytes[i])) ++i;
        // Leading blanks of each item are skipped here, and trailing spaces of unquoted items are
        // trimmed below.
        if (i == bytes.size()) break;  // trailing blanks are no item: reading there fails
        Item item;
        bool quoted = false;
        // Text between quotes is kept as it is, separators included. Without a closing quote it
        // runs to the end of the bytes.
        if (bytes[i] == '"') {
            quoted = true;
            ++i;
            while (i < bytes.size() && bytes[i] != '"') item.text += bytes[i++];
            if (i < bytes.size()) ++i;
        }
        char separator = 0;
        while (i < bytes.size()) {
            char b = bytes[i++];
            if (b == ',' || b == ':' || b == '\n') {
                separator = b;
                break;
            }
            if (b == '\r') {
                if (i < bytes.size() && bytes[i] == '\n') ++i;
                separator = b;
                break;
            }
            // Bytes after a closing quote, up to the separator, are dropped.
            if (!quoted) item.text += b;
        }
        if (!quoted) {
            while (!item.text.empty() && item.text.back() == ' ') item.text.pop_back();
            item.empty_before_comma = item.text.empty() && (separator == ',' || separator == ':');
        }
        items.push_back(std::move(item));
    }
    return items;
}

// Item 1 is the head, items 2 to kCells+1 are cell codes 0-5, and item kItems is the check number.
// Faults name the 1-based item.
ReadResult read_stage(std::string_view bytes) {
    auto fault = [](int item, std::string message) { return ReadResult{std::nullopt, Fault{item, std::move(message)}}; };
    std::vector<Item> items = split_items(bytes);
    std::vector<long> values;
    // Items are checked in order before the count is checked, so a short or overlong file with a
    // bad early item reports that item.
    for (std::size_t k = 0; k < items.size() && k < kItems; ++k) {
        int n = static_cast<int>(k) + 1;
        if (items[k].empty_before_comma || items[k].text.empty()) return fault(n, "empty item");
        std::optional<long> v = whole_number(items[k].text);
        if (!v) return fault(n, "not a whole number: \"" + items[k].text + "\"");
        if (n >= 2 && n <= kCells + 1 && (*v < 0 || *v > 5))
            return fault(n, "cell code " + std::to_string(*v) + " is not 0-5");
        values.push_back(*v);
    }
    if (items.size() < kItems)
        return fault(static_cast<int>(items.size()) + 1,
                     "file ends after " + std::to_string(items.size()) + " items, " + std::to_string(kItems) + " needed");
    if (items.size() > kItems)
        return fault(kItems + 1, std::to_string(items.size()) + " items, only " + std::to_string(kItems) + " belong to a stage");

    // The game adds the items in single precision and compares with the check number read
    // the same way; a check that only holds in exact arithmetic would still be refused.
    float sum = 0;
    // Summing in float rounds at each step. Take head 16777216 and two cells of 1. Each +1 rounds
    // back to 16777216, but a check of 16777218 is exact in float, so that file is refused.
    for (int k = 0; k <= kCells; ++k) sum += static_cast<float>(values[k]);
    if (sum != static_cast<float>(values[kItems - 1]))
        return fault(kItems, "check number " + std::to_string(values[kItems - 1]) + " differs from the sum " +
                                 std::to_string(static_cast<long>(sum)));
    // The head is item 1; the codes are items 2 onward, in file order.
    Stage stage;
    stage.head = values[0];
    for (int k = 0; k < kCells; ++k) stage.codes[k] = static_cast<int>(values[k + 1]);
    return {stage, std::nullopt};
}

// Writes the head, one CR LF line of comma-separated codes per row, and the exact sum as the
// check. read_stage accepts the result while every partial sum stays below 2^24 in size, where
// float addition is exact.
std::string write_stage(const Stage& stage) {
    long sum = stage.head;
    std::string out = std::to_string(stage.head) + "\r\n";
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (column) out += ',';
            out += std::to_string(stage.at(column, row));
            sum += stage.at(column, row);
        }
        out += "\r\n";
    }
    out += std::to_string(sum) + "\r\n";
    return out;
}

DrawingResult read_drawing(std::string_view text) {
    auto fault = [](int line, std::string message) {
        return DrawingResult{std::nullopt, Fault{line, std::move(message)}};
    };
    Stage stage;
    // A drawing is only accepted once every row has been written, so this start only matters while
    // reading.
    for (int& code : stage.codes) code = kBlank;
    int rows = 0, line_number = 0;
    bool head_seen = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Files with CR LF line ends read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_number;
        // Comment lines (';'), empty lines and frame lines are skipped anywhere, even between
        // field rows.
        if (line.empty() || line.front() == ';' || line == frame_line()) continue;
        // "head" needs its space; a bare "head" falls through to the row check and fails.
        if (line.starts_with("head ")) {
            std::optional<long> v = whole_number(line.substr(5));
            // A second head line, or a head after any field row, is refused.
            if (!v || head_seen || rows) return fault(line_number, "a head line holds one whole number, before the field");
            stage.head = *v;
            head_seen = true;
            continue;
        }
        if (line.size() != kColumns + 2 || line.front() != '|' || line.back() != '|')
            return fault(line_number, "a field row is \"|\", 13 cells and \"|\"");
        if (rows == kRows) return fault(line_number, "more than 15 field rows");
        for (int column = 0; column < kColumns; ++column) {
            // A cell's code is its character's index in kCodeChars.
            std::size_t code = kCodeChars.find(line[column + 1]);
            if (code == std::string_view::npos)
                return fault(line_number, std::string("unknown cell \"") + line[column + 1] + "\"");
            stage.at(column, rows) = static_cast<int>(code);
        }
        ++rows;
    }
    // A short drawing is reported at its last line.
    if (rows != kRows) return fault(line_number, std::to_string(rows) + " field rows, 15 needed");
    return {stage, std::nullopt};
}

// Codes outside 0-5 are drawn as '?', which read_drawing refuses as an unknown cell.
std::string write_drawing(const Stage& stage) {
    std::string out = "head " + std::to_string(stage.head) + "\n" + frame_line() + "\n";
    for (int row = 0; row < kRows; ++row) {
        out += '|';
        for (int column = 0; column < kColumns; ++column) {
            int code = stage.at(column, row);
            out += code >= 0 && code < static_cast<int>(kCodeChars.size()) ? kCodeChars[code] : '?';
        }
        out += "|\n";
    }
    return out + frame_line() + "\n";
}

// Digits fall straight down through blank cells and stop on anything else. Rows are scanned from
// second-to-last upward, so in one column a digit on row 5 lands before the digit on row 3 falls
// onto it.
Stage settled(Stage stage) {
    for (int row = kRows - 2; row >= 0; --row) {
        for (int column = 0; column < kColumns; ++column) {
            if (stage.at(column, row) != kDigit) continue;
            int r = row;
            while (r + 1 < kRows && stage.at(column, r + 1) == kBlank) {
                stage.at(column, r) = kBlank;
                stage.at(column, ++r) = kDigit;
            }
        }
    }
    return stage;
}

namespace {

// The field during the reach search: what each cell holds, and for digits whether they
// are the stage's own (pieces' digits never appear here).
enum class Cell { Blank, Digit, Block, Star, Reflector, Bonus };

// Cells use the same layout as Stage::codes: index r * kColumns + c.
struct Field {
    std::array<Cell, kCells> cells{};
    Cell& at(int c, int r) { return cells[r * kColumns + c]; }
    Cell at(int c, int r) const { return cells[r * kColumns + c]; }
    bool inside(int c, int r) const { return c >= 0 && c < kColumns && r >= 0 && r < kRows; }
    // Cells outside the field count as not blank, so no move leaves the field.
    bool blank(int c, int r) const { return inside(c, r) && at(c, r) == Cell::Blank; }
    // A piece in a blank cell keeps moving while the cell below is blank too.
    bool in_air(int c, int r) const { return blank(c, r) && r + 1 < kRows && blank(c, r + 1); }

    // Works like settled() on Cell values, swapping a digit down one row per step.
    void settle() {
        for (int r = kRows - 2; r >= 0; --r)
            for (int c = 0; c < kColumns; ++c)
                if (at(c, r) == Cell::Digit)
                    for (int k = r; k + 1 < kRows && at(c, k + 1) == Cell::Blank; ++k) std::swap(at(c, k), at(c, k + 1));
    }
};

}  // namespace

ReachResult reach(const Stage& stage) {
    // Indexed by the file's cell code, so codes must be 0-5, as read_stage and read_drawing
    // require.
    constexpr Cell kByCode[] = {Cell::Digit, Cell::Blank, Cell::Block, Cell::Star, Cell::Reflector, Cell::Bonus};
    Field field;
    Stage start = settled(stage);
    for (int k = 0; k < kCells; ++k) field.cells[k] = kByCode[start.codes[k]];

    ReachResult result;
    // Converts the entry column into field coordinates.
    const int entry = kEntryColumn - kFirstColumn;
    // The entry is blocked if the top cell or the cell below it is not blank.
    result.entry_blocked = !field.blank(entry, 0) || !field.blank(entry, 1);

    // Collecting the last "G" wipes the whole field, digits included.
    const bool has_bonus = std::find(field.cells.begin(), field.cells.end(), Cell::Bonus) != field.cells.end();

    // Each round finds the cells a piece can occupy, then removes everything pieces can
    // take away from there (digits by clearing, "G" by collecting, blocks by a hit from
    // below), lets the field settle, and searches again until nothing changes.
    bool first_round = true;
    // When the top entry cell is filled there is no search at all. The loop ends because each
    // changing round blanks at least one cell and settling fills none.
    for (bool changed = field.blank(entry, 0); changed; first_round = false) {
        std::array<bool, kCells> reached{};
        std::deque<std::pair<int, int>> queue;
        reached[entry] = true;
        queue.emplace_back(entry, 0);
        while (!queue.empty()) {
            auto [c, r] = queue.front();
            queue.pop_front();
            // Only pieces still in the air spread further. They can move sideways, down or up, so
            // a rising piece can reach cells above.
            if (!field.in_air(c, r)) continue;  // it has come to rest here
            const std::pair<int, int> moves[] = {{c - 1, r}, {c + 1, r}, {c, r + 1}, {c, r - 1}};
            for (auto [nc, nr] : moves) {
                if (!field.blank(nc, nr) || reached[nr * kColumns + nc]) continue;
                reached[nr * kColumns + nc] = true;
                queue.emplace_back(nc, nr);
            }
        }
        auto was_reached = [&](int c, int r) { return field.inside(c, r) && reached[r * kColumns + c]; };
        auto in_air_reached = [&](int c, int r) { return was_reached(c, r) && field.in_air(c, r); };
        auto resting_reached = [&](int c, int r) { return was_reached(c, r) && !field.in_air(c, r); };

        changed = false;
        // Removals are decided on the unchanged `field` and written to `next`. A cell freed this
        // round only opens paths in the next search.
        Field next = field;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                bool take = false;
                switch (field.at(c, r)) {
                // A digit is taken when a piece rests directly on top of it or beside it.
                case Cell::Digit:  // landed on, or landed beside
                    take = resting_reached(c, r - 1) || resting_reached(c - 1, r) || resting_reached(c + 1, r);
                    break;
                // A "G" is taken when any reached cell lies above it, or a moving piece is beside
                // or below it.
                case Cell::Bonus:  // touched from any side, or landed on
                    take = was_reached(c, r - 1) || in_air_reached(c - 1, r) || in_air_reached(c + 1, r) ||
                           in_air_reached(c, r + 1);
                    break;
                case Cell::Block:
                case Cell::Star:  // hit by a piece rising from the cell below
                    take = in_air_reached(c, r + 1);
                    break;
                // Reflectors and blanks never change.
                default:
                    break;
                }
                // free_bonus lists only the "G" cells collected before anything else has been
                // removed.
                if (take && first_round && field.at(c, r) == Cell::Bonus) result.free_bonus.emplace_back(c, r);
                if (take) {
                    next.at(c, r) = Cell::Blank;
                    changed = true;
                }
            }
        }
        field = next;
        if (has_bonus && std::find(field.cells.begin(), field.cells.end(), Cell::Bonus) == field.cells.end()) {
            for (Cell& cell : field.cells)
                if (cell == Cell::Digit) cell = Cell::Blank;
        }
        // Digits that lost their support fall before the next search.
        field.settle();
    }
    // Digits that are left could never be cleared. They are listed as (column, row) pairs, row by
    // row.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (field.at(c, r) == Cell::Digit) result.unreachable.emplace_back(c, r);
    return result;
}

}  // namespace quarn::tools
