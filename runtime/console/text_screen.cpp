// Output, positioning, colours, clearing and reading back of the text window.
#include "runtime/console/text_screen.h"

#include <algorithm>

#include "base/cp932.h"
#include "base/palette.h"
#include "runtime/console/surface.h"
#include "runtime/core/errors.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

// Info codes of the checks in this file (operation << 8 | check).
constexpr std::uint32_t kInfoLocate = 0x2101;
constexpr std::uint32_t kInfoColor = 0x2102;
constexpr std::uint32_t kInfoCls = 0x2103;
constexpr std::uint32_t kInfoScreenChar = 0x2104;
constexpr std::uint32_t kInfoTab = 0x2105;
constexpr std::uint32_t kInfoSpc = 0x2106;
constexpr std::uint32_t kInfoMetric = 0x2107;
constexpr std::uint32_t kInfoWindow = 0x2108;

// Every statement here reaches the window through this. When the window is missing, the error is
// raised with kInfoWindow, and the caller gets nullptr and returns.
WindowState* window() { return main_window(kInfoWindow); }

// Raises `number`; the caller leaves at once (raise_error returns while an error is reported).
bool fail(ErrorNumber number, std::uint32_t info) {
    raise_error(number, info);
    return false;
}

// Fills the row with blanks in the current foreground and function, so a row cleared or scrolled
// in takes the colours in force. Every marker is set to kSingle, so no half of a pair remains.
void clear_row(WindowState& w, int row) {
    auto& cells = w.image.cells[static_cast<size_t>(row)];
    cells.chars.fill(' ');
    cells.colour.fill(static_cast<std::uint8_t>(w.text.foreground));
    cells.function.fill(static_cast<std::uint8_t>(w.text.function));
    cells.marker.fill(platform::kSingle);
}

// Copies the cursor into the image's caret and touches the image. This is called after each
// output, locate and cls.
void place_caret(WindowState& w) {
    w.image.caret_shown = w.text.cursor_visible;
    w.image.caret_column = w.text.cursor_column;
    w.image.caret_row = w.text.cursor_row;
    w.image.touch();
}

// The output path of one window: cursor movement, wrapping, scrolling, cells.
class Writer {
public:
    // Holds references into the window. Each call builds a fresh Writer for one write.
    explicit Writer(WindowState& w) : w_(w), t_(w.text) {}

    void write(std::string_view s) {
        size_t i = 0;
        // The held lead byte joins only if this output starts exactly where the last one left the
        // cursor. Otherwise it is dropped and its reserved cell stays blank. For example, a lead
        // at column 10 moves the cursor to 11 (pending_column 11), the trail pairs it at 10, and
        // the cursor ends at 12.
        if (t_.pending_lead != 0) {
            std::uint8_t lead = t_.pending_lead;
            t_.pending_lead = 0;
            if (!s.empty() && t_.cursor_column == t_.pending_column && t_.cursor_row == t_.pending_row &&
                t_.cursor_column > 0) {
                put_pair(t_.cursor_column - 1, lead, byte(s, 0));
                advance();
                i = 1;
            }
        }
        while (i < s.size()) {
            std::uint8_t b = byte(s, i);
            // CR returns to column 0 on the same row. LF moves down and keeps the column.
            if (b == 13) {
                t_.cursor_column = 0;
                ++i;
            } else if (b == 10) {
                down();
                ++i;
            } else if (cp932::is_lead(b) && i + 1 == s.size()) {
                // The trail byte may come with the next output: reserve a cell for the pair.
                if (t_.cursor_column == t_.columns - 1) {
                    // A pair cannot start on the last column, so that cell is blanked and the
                    // cursor wraps first.
                    put_single(t_.cursor_column, ' ');
                    advance();
                }
                t_.pending_lead = b;
                // The cursor is at most columns - 2 here, so stepping past the reserved cell
                // without advance cannot leave the row.
                ++t_.cursor_column;
                t_.pending_column = t_.cursor_column;
                t_.pending_row = t_.cursor_row;
                ++i;
            } else if (cp932::is_lead(b) && byte(s, i + 1) != 13 && byte(s, i + 1) != 10) {
                if (t_.cursor_column == t_.columns - 1) {
                    put_single(t_.cursor_column, ' ');
                    advance();
                }
                put_pair(t_.cursor_column, b, byte(s, i + 1));
                // The pair takes two cells. The first step stays in the row because the column is
                // at most columns - 2. The second step goes through advance, which wraps.
                ++t_.cursor_column;
                advance();
                i += 2;
            } else {
                put_single(t_.cursor_column, b);
                advance();
                ++i;
            }
        }
        place_caret(w_);
    }

private:
    // Unsigned, so bytes of 0x80 and above compare and store as 128..255, not as negative values.
    static std::uint8_t byte(std::string_view s, size_t i) { return static_cast<std::uint8_t>(s[i]); }

    // Stores the byte with the current colour and function in the cell buffer, which screen_char
    // reads back.
    void put(int column, std::uint8_t b, std::uint8_t marker) {
        auto& cells = w_.image.cells[static_cast<size_t>(t_.cursor_row)];
        auto c = static_cast<size_t>(column);
        cells.chars[c] = b;
        cells.colour[c] = static_cast<std::uint8_t>(t_.foreground);
        cells.function[c] = static_cast<std::uint8_t>(t_.function);
        cells.marker[c] = marker;
    }

    void put_single(int column, std::uint8_t b) {
        put(column, b, platform::kSingle);
        // The surface is painted right after the cell, so the new text shows over any drawing
        // there.
        surface_text(w_, t_.cursor_row, column, 1);
    }

    void put_pair(int column, std::uint8_t lead, std::uint8_t trail) {
        put(column, lead, platform::kLead);
        put(column + 1, trail, platform::kTrail);
        surface_text(w_, t_.cursor_row, column, 2);
    }

    // One cell to the right; past the last column to the start of the next row.
    void advance() {
        // With 80 columns, a cursor at 79 goes to 80, which wraps it to column 0 of the next row.
        if (++t_.cursor_column >= t_.columns) {
            t_.cursor_column = 0;
            down();
        }
    }

    // One row down, scrolling the region when the cursor leaves its last row.
    void down() {
        // Last row of the scroll region. The defaults give 0 + 24 - 1 = 23.
        int bottom = t_.scroll_top + t_.scroll_height - 1;
        if (t_.cursor_row < bottom) {
            ++t_.cursor_row;
            return;
        }
        if (t_.cursor_row > bottom) {  // below the region: stay on the last row of the grid
            t_.cursor_row = std::min(t_.cursor_row + 1, t_.rows - 1);
            return;
        }
        // Moves each row of the region up one, losing the top row. The bottom row is then cleared
        // in the current colours.
        for (int r = t_.scroll_top; r < bottom; ++r)
            w_.image.cells[static_cast<size_t>(r)] = w_.image.cells[static_cast<size_t>(r + 1)];
        clear_row(w_, bottom);
        // The surface moves with the cells. Repainting every bottom cell also clears that row's
        // drawn-over record.
        surface_scroll(w_, t_.scroll_top, bottom);
        for (int c = 0; c < t_.columns; ++c) surface_text(w_, bottom, c, 1);
    }

    WindowState& w_;
    TextState& t_;
};

// CR then LF: column 0, then one row down, scrolling on the region's last row.
void line_end(WindowState& w) { Writer(w).write("\r\n"); }

void apply_separator(WindowState& w, Sep sep) {
    TextState& t = w.text;
    if (sep == Sep::End) {
        line_end(w);
    } else if (sep == Sep::Comma) {
        // Zones start every 14 columns. Cursor 2 goes to 14, and cursor 14 goes to 28. From cursor
        // 61 the next zone is 70, which leaves 10 columns (fewer than 14), so a line end is
        // written instead. Semicolon adds nothing.
        int next = (t.cursor_column / 14 + 1) * 14;
        if (t.columns - next < 14) line_end(w);
        else Writer(w).write(std::string(static_cast<size_t>(next - t.cursor_column), ' '));
    }
}

}  // namespace

WindowState* main_window(std::uint32_t info) {
    WindowState& w = rt().window;
    if (!w.exists) {
        raise_error(ErrorNumber::NoSuchObject, info);
        return nullptr;
    }
    return &w;
}

void create_window(WindowState& w, const CellFont* font) {
    // Everything is reset to its defaults first, so the image's grid and cell size come from
    // TextState's defaults.
    w = WindowState{};
    w.exists = true;
    w.font = font;
    TextState& t = w.text;
    platform::ScreenImage& img = w.image;
    img.columns = t.columns;
    img.rows = t.rows;
    img.cell_width = t.cell_width;
    img.cell_height = t.cell_height;
    img.cells.assign(static_cast<size_t>(t.rows), platform::CellRow{});
    for (int r = 0; r < t.rows; ++r) clear_row(w, r);
    // The bitmap holds the palette colour of the background index; img.background keeps the index
    // itself.
    img.bitmap.assign(static_cast<size_t>(img.width_px() * img.height_px()), palette::kBackground[t.background]);
    img.background = static_cast<std::uint8_t>(t.background);
    // Must come after the cells and the bitmap exist, since the surface is painted from them.
    surface_reset(w);
    place_caret(w);
}

void write_text(std::string_view bytes) {
    if (WindowState* w = window()) Writer(*w).write(bytes);
}

void print_str(std::string_view bytes, Sep sep) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    const TextState& t = w.text;
    // The item moves to a new row only when the cursor is not at column 0 and the item has more
    // bytes than the columns left. At column 71 a 10-byte item (9 left) starts the next row; at
    // column 70 it fits. An item longer than a whole row wraps instead.
    if (t.cursor_column != 0 && static_cast<long>(bytes.size()) > t.columns - t.cursor_column) line_end(w);
    Writer(w).write(bytes);
    apply_separator(w, sep);
}

void print_blanks(std::string_view blanks, Sep sep) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    // Blanks skip the fit rule, so they may wrap mid-item.
    Writer(w).write(blanks);
    apply_separator(w, sep);
}

std::string tab_spaces(int column) {
    WindowState* wp = window();
    if (!wp) return {};
    WindowState& w = *wp;
    // Raises the error and returns an empty string in one expression.
    if (column < 0 || column > 255) return fail(ErrorNumber::BadArgument, kInfoTab), std::string();
    const TextState& t = w.text;
    // The column is taken modulo the row width: 85 gives 5. When the cursor is already past the
    // target, a line end is written here and the blanks count from column 0. The caller prints
    // them.
    int target = column % t.columns;
    if (t.cursor_column > target) {
        line_end(w);
        return std::string(static_cast<size_t>(target), ' ');
    }
    return std::string(static_cast<size_t>(target - t.cursor_column), ' ');
}

std::string spc_spaces(int count) {
    // Needs no window; only the count is checked.
    if (count < 0 || count > 255) return fail(ErrorNumber::BadArgument, kInfoSpc), std::string();
    return std::string(static_cast<size_t>(count), ' ');
}

void locate(std::optional<int> column, std::optional<int> row, std::optional<int> cursor_switch) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    TextState& t = w.text;
    // All arguments are checked before anything changes, so a bad call leaves the cursor and the
    // caret as they were.
    if ((column && (*column < 0 || *column >= t.columns)) || (row && (*row < 0 || *row >= t.rows)) ||
        (cursor_switch && *cursor_switch != 0 && *cursor_switch != 1)) {
        fail(ErrorNumber::BadArgument, kInfoLocate);
        return;
    }
    if (column) t.cursor_column = *column;
    if (row) t.cursor_row = *row;
    if (cursor_switch) t.cursor_visible = *cursor_switch == 1;
    place_caret(w);
}

void color(std::optional<int> foreground, std::optional<int> background, std::optional<int> third_colour,
           std::optional<int> function) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    TextState& t = w.text;
    auto bad_colour = [](std::optional<int> c) { return c && (*c < 0 || *c > 15); };
    // Only functions 0, 1, 4 and 5 are accepted.
    bool bad_function = function && *function != 0 && *function != 1 && *function != 4 && *function != 5;
    if (bad_colour(foreground) || bad_colour(background) || bad_colour(third_colour) || bad_function) {
        fail(ErrorNumber::BadArgument, kInfoColor);
        return;
    }
    if (foreground) t.foreground = *foreground;
    if (background) {
        t.background = *background;
        // Only the image's background index changes here; cells and bitmap are not repainted.
        w.image.background = static_cast<std::uint8_t>(t.background);
        w.image.touch();
    }
    if (third_colour) t.third_colour = *third_colour;
    if (function) t.function = *function;
}

void cls(int mode) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    if (mode < 0 || mode > 5) {
        fail(ErrorNumber::BadArgument, kInfoCls);
        return;
    }
    // Only the whole-screen clear is needed; the partial modes clear the whole screen too.
    TextState& t = w.text;
    t.cursor_column = 0;
    // The cursor goes to the top of the region in force before the region is reset to the whole
    // grid.
    t.cursor_row = t.scroll_top;
    t.scroll_top = 0;
    t.scroll_height = t.rows;
    // Drops any held lead byte, so a later trail byte is not joined.
    t.pending_lead = 0;
    for (int r = 0; r < t.rows; ++r) clear_row(w, r);
    // The bitmap goes back to the background colour, and then the surface is rebuilt from the
    // cleared buffers.
    std::fill(w.image.bitmap.begin(), w.image.bitmap.end(), palette::kBackground[t.background]);
    surface_repaint(w);
    place_caret(w);
}

int screen_char(int column, int row, int flag) {
    WindowState* wp = window();
    if (!wp) return 0;
    WindowState& w = *wp;
    if (flag < 0 || flag > 1) return fail(ErrorNumber::BadArgument, kInfoScreenChar), 0;
    const TextState& t = w.text;
    // Coordinates outside the grid give 0 without an error, unlike a bad flag.
    if (column < 0 || row < 0 || column >= t.columns || row >= t.rows) return 0;
    const auto& cells = w.image.cells[static_cast<size_t>(row)];
    auto c = static_cast<size_t>(column);
    if (flag == 0) return cells.chars[c];
    // Attribute = colour, + 8, 32 or 40 for function 1, 4 or 5, + 64 on a lead cell. Colour 7 with
    // function 4 on a lead cell gives 7 + 32 + 64 = 103. A trail cell gets no 64.
    int attribute = cells.colour[c];
    switch (cells.function[c]) {
        case 1: attribute += 8; break;
        case 4: attribute += 32; break;
        case 5: attribute += 40; break;
        default: break;
    }
    if (cells.marker[c] == platform::kLead) attribute += 64;
    return attribute;
}

int window_metric(int which) {
    WindowState* wp = window();
    if (!wp) return 0;
    WindowState& w = *wp;
    switch (which) {
        case 0:  // the left edge
        case 1: return 0;  // the top edge
        // With the default grid the tests expect 639 and 383 for the right and bottom edges.
        case 2: return w.image.width_px() - 1;
        case 3: return w.image.height_px() - 1;
        default: return fail(ErrorNumber::BadArgument, kInfoMetric), 0;
    }
}

}  // namespace quarn
