// The line editor with its echo in the window, behind line input and value input.
#include "runtime/console/line_input.h"

#include <algorithm>
#include <cctype>

#include "base/cp932.h"
#include "runtime/console/key_codes.h"
#include "runtime/console/key_reads.h"
#include "runtime/console/surface.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame.h"
#include "runtime/core/number_text.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoLine = 0x2202;

// Where each character of a line goes on the grid, by the window's wrapping rules: a row
// ends at the last column and a double-byte character never starts there.
struct Layout {
    std::vector<std::pair<int, int>> cells;  // (column, row) of each byte; rows may pass the grid
    std::pair<int, int> end;                 // the cursor after the last byte
    std::vector<std::pair<int, int>> skipped;  // last columns left for a double-byte character
};

Layout layout(std::string_view line, int column, int row, int columns) {
    Layout l;
    l.cells.resize(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        bool pair = cp932::is_lead(static_cast<std::uint8_t>(line[i])) && i + 1 < line.size();
        if (pair && column == columns - 1) {
            l.skipped.push_back({column, row});
            column = 0;
            ++row;
        }
        l.cells[i] = {column, row};
        if (pair) {
            l.cells[i + 1] = {column + 1, row};
            ++i;
            column += 2;
        } else {
            ++column;
        }
        if (column >= columns) {
            column = 0;
            ++row;
        }
    }
    l.end = {column, row};
    return l;
}

size_t char_length(std::string_view line, size_t at) {
    if (at >= line.size()) return 0;
    return cp932::is_lead(static_cast<std::uint8_t>(line[at])) && at + 1 < line.size() ? 2 : 1;
}

size_t previous_char(std::string_view line, size_t at) {
    size_t i = 0, last = 0;
    while (i < at) {
        last = i;
        i += char_length(line, i);
    }
    return last;
}

// The editor: the line, the caret (a byte index on a character boundary) and where the
// line starts on the grid.
class Editor {
public:
    Editor() : w_(rt().window), t_(w_.text) {
        column_ = t_.cursor_column;
        row_ = t_.cursor_row;
    }

    std::string run() {
        bool was_visible = t_.cursor_visible;
        t_.cursor_visible = true;
        show();
        for (;;) {
            std::uint8_t code = wait_key();
            if (code == kKeyEnter) break;
            if (code == kKeyCancel) {
                if (break_enabled()) {
                    t_.cursor_visible = was_visible;
                    raise_error(ErrorNumber::LineInputCancelled, kInfoLine);
                    return {};
                }
                break;
            }
            edit(code);
            show();
        }
        // The cursor goes after the input, then a line end; type-ahead is dropped.
        Layout l = layout(line_, column_, row_, t_.columns);
        show_at(l.end);
        t_.cursor_visible = was_visible;
        write_text("\r\n");
        rt().keys.clear();
        return line_;
    }

private:
    void edit(std::uint8_t code) {
        if (code >= kKeySpace) {
            std::string ch(1, static_cast<char>(code));
            if (cp932::is_lead(code)) ch += static_cast<char>(wait_key());
            size_t replaced = insert_ ? 0 : char_length(line_, caret_);
            if (line_.size() - replaced + ch.size() > kMaxInputBytes) {
                rt().platform.beep();
                return;
            }
            line_.replace(caret_, replaced, ch);
            caret_ += ch.size();
            return;
        }
        switch (code) {
            case kKeyBackspace:
                if (caret_ > 0) {
                    size_t p = previous_char(line_, caret_);
                    line_.erase(p, caret_ - p);
                    caret_ = p;
                }
                break;
            case kKeyDelete: line_.erase(caret_, char_length(line_, caret_)); break;
            case kKeyCutToEnd: line_.erase(caret_); break;
            case kKeyRight: caret_ += char_length(line_, caret_); break;
            case kKeyLeft: if (caret_ > 0) caret_ = previous_char(line_, caret_); break;
            case kKeyHome: caret_ = 0; break;
            case kKeyEnd: caret_ = line_.size(); break;
            case kKeyInsert: insert_ = !insert_; break;
            case kKeyClear:
                line_.clear();
                caret_ = 0;
                break;
            default: break;  // Ctrl+C never arrives here; up, down and other control codes are ignored
        }
    }

    // Draws the line from its start, blanks where a longer line was, places the caret.
    void show() {
        Layout l = layout(line_, column_, row_, t_.columns);
        // Scroll the grid when the line (or the caret after it) passes the last row.
        int bottom = t_.rows - 1;
        int need = std::max(l.end.second, l.cells.empty() ? row_ : l.cells.back().second);
        if (need > bottom) {
            int lines = need - bottom;
            t_.cursor_column = 0;
            t_.cursor_row = bottom;
            for (int i = 0; i < lines; ++i) write_text("\n");
            row_ -= lines;
            for (auto& cell : drawn_) cell.second -= lines;
            l = layout(line_, column_, row_, t_.columns);
        }
        auto put = [&](int col, int row, std::uint8_t b, std::uint8_t marker) {
            if (row < 0 || row >= t_.rows) return;
            auto& cells = w_.image.cells[static_cast<size_t>(row)];
            auto c = static_cast<size_t>(col);
            cells.chars[c] = b;
            cells.colour[c] = static_cast<std::uint8_t>(t_.foreground);
            cells.function[c] = static_cast<std::uint8_t>(t_.function);
            cells.marker[c] = marker;
            if (marker == platform::kSingle) surface_text(w_, row, col, 1);
            else if (marker == platform::kTrail) surface_text(w_, row, col - 1, 2);
        };
        // Cells of the previous drawing that the line no longer covers become blanks.
        for (const auto& [col, row] : drawn_) put(col, row, ' ', platform::kSingle);
        drawn_.clear();
        for (size_t i = 0; i < line_.size();) {
            auto [col, row] = l.cells[i];
            if (char_length(line_, i) == 2) {
                put(col, row, static_cast<std::uint8_t>(line_[i]), platform::kLead);
                put(col + 1, row, static_cast<std::uint8_t>(line_[i + 1]), platform::kTrail);
                drawn_.push_back({col, row});
                drawn_.push_back({col + 1, row});
                i += 2;
            } else {
                put(col, row, static_cast<std::uint8_t>(line_[i]), platform::kSingle);
                drawn_.push_back({col, row});
                ++i;
            }
        }
        // The last column a double-byte character wrapped away from shows a blank.
        for (const auto& [col, row] : l.skipped) {
            put(col, row, ' ', platform::kSingle);
            drawn_.push_back({col, row});
        }
        show_at(caret_ < line_.size() ? l.cells[caret_] : l.end);
    }

    void show_at(std::pair<int, int> at) {
        t_.cursor_column = at.first;
        t_.cursor_row = std::min(at.second, t_.rows - 1);
        w_.image.caret_shown = t_.cursor_visible;
        w_.image.caret_column = t_.cursor_column;
        w_.image.caret_row = t_.cursor_row;
        w_.image.touch();
    }

    WindowState& w_;
    TextState& t_;
    int column_ = 0;
    int row_ = 0;
    std::string line_;
    size_t caret_ = 0;
    bool insert_ = true;
    std::vector<std::pair<int, int>> drawn_;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string read_line(std::string_view prompt) {
    if (!main_window(kInfoLine)) return {};
    Runtime& r = rt();
    RuntimeArithmetic own;
    r.platform.present(r.window.image, true);
    if (!prompt.empty()) write_text(prompt);
    return Editor().run();
}

bool is_complete_number(std::string_view s) {
    if (s.empty()) return false;
    if (s[0] == '&') {
        if (s.size() < 3) return false;
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        auto valid = [&](char c) {
            if (kind == 'H') return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            if (kind == 'O') return c >= '0' && c <= '7';
            return false;
        };
        return std::all_of(s.begin() + 2, s.end(), valid);
    }
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exp = 0;
        while (i < s.size() && is_digit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

std::optional<std::vector<std::string>> split_value_items(std::string_view line, const std::vector<bool>& numeric) {
    std::vector<std::string> items;
    size_t i = 0;
    for (size_t v = 0; v < numeric.size(); ++v) {
        if (v > 0) {
            // The previous item ended at a separator; past the end of the line there are too few items.
            if (i >= line.size()) return std::nullopt;
            ++i;
        }
        while (i < line.size() && line[i] == ' ') ++i;
        std::string item;
        if (!numeric[v] && i < line.size() && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            item = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
            while (i < line.size() && line[i] == ' ') ++i;
            if (i < line.size() && line[i] != ',' && line[i] != ':') return std::nullopt;
        } else {
            size_t end = line.find_first_of(",:", i);
            if (end == std::string_view::npos) end = line.size();
            item = std::string(line.substr(i, end - i));
            while (!item.empty() && item.back() == ' ') item.pop_back();
            i = end;
            // A number too large for its variable breaks the rules as well: what a player
            // types is asked for again, it does not end the program.
            if (numeric[v] && (item.empty() || item[0] == '"' || item.find(' ') != std::string::npos ||
                               !is_complete_number(item) || !single_value(item)))
                return std::nullopt;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<std::string> read_values(std::string_view prompt, PromptMode mode, const std::vector<bool>& numeric) {
    std::string full(prompt);
    if (mode == PromptMode::None) full = "? ";
    else if (mode == PromptMode::PromptAndQuestion) full += "? ";
    for (;;) {
        std::string line = read_line(full);
        if (auto items = split_value_items(line, numeric)) return *items;
        write_text(SJ("もう一度入力してください") + "\r\n");
    }
}

}  // namespace quarn
