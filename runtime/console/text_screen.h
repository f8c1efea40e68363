// The text window: an 80 x 24 grid of cells with a cursor, colours, scrolling and
// double-byte text, kept in a cell buffer over the graphics layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace quarn {

// The text-screen state of the window (all of it is reset when the window is made).
struct TextState {
    int foreground = 7;
    int background = 0;
    int third_colour = 15;  // default graphics drawing colour
    int graphics_x = 0, graphics_y = 0;  // the current graphics point, where relative points start
    int function = 4;       // 0 normal, 1 reverse, 4 bright, 5 bright reverse
    int columns = 80;
    int rows = 24;
    int cursor_column = 0;
    int cursor_row = 0;
    bool cursor_visible = false;
    int scroll_top = 0;
    int scroll_height = 24;
    int cell_width = 8;
    int cell_height = 16;
    std::uint8_t pending_lead = 0;  // a lead byte that ended an output, waiting for its trail byte
    int pending_column = 0;         // the cursor position right after the cell reserved for it
    int pending_row = 0;
};

class CellFont;

struct WindowState {
    bool exists = false;
    TextState text;
    platform::ScreenImage image;
    const CellFont* font = nullptr;  // what the surface is painted with; none: no surface is kept
};

// What follows a print item: a line end, the next 14-column zone, or nothing.
enum class Sep : std::uint8_t { End = 0, Comma = 1, Semicolon = 2 };

// The main window, or nullptr after raising error 1000 (with `info`) when it is gone.
WindowState* main_window(std::uint32_t info);

// Makes the main window's grid with its defaults (cells blank, graphics layer background),
// its surface painted with `font` when one is given.
void create_window(WindowState& window, const CellFont* font = nullptr);

// A print item: starts a new row first when it would not fit the rest of this one.
void print_str(std::string_view bytes, Sep sep);
// Blanks made by tab_spaces and spc_spaces: printed without the fit rule.
void print_blanks(std::string_view blanks, Sep sep);
// The blanks that bring the cursor to `column`; writes a line end first when it is past it.
std::string tab_spaces(int column);
std::string spc_spaces(int count);

// Plain output at the cursor (CR, LF, wrapping and scrolling; no fit rule, no separator).
void write_text(std::string_view bytes);

void locate(std::optional<int> column, std::optional<int> row, std::optional<int> cursor_switch = std::nullopt);
void color(std::optional<int> foreground, std::optional<int> background = std::nullopt,
           std::optional<int> third_colour = std::nullopt, std::optional<int> function = std::nullopt);
void cls(int mode = 0);
// Flag 0: the character byte of a cell; flag 1: its attribute byte.
int screen_char(int column, int row, int flag);
// 0 left edge, 1 top edge, 2 right edge (width - 1), 3 bottom edge (height - 1), in pixels.
int window_metric(int which);

}  // namespace quarn
