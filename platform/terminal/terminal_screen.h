// The terminal itself through ncursesw: curses mode in and out, colours, drawing the grid,
// its size, and putting the terminal back however the program ends.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_look.h"

namespace quarn::platform::terminal {

class TerminalScreen {
public:
    // Takes over the terminal on stdin and stdout: raw mode without echo or signal keys,
    // the alternate screen, colours. Throws std::runtime_error when they are no terminal.
    TerminalScreen();
    // Throws the same std::runtime_error when stdin or stdout is no terminal.
    static void require_terminal();
    // Puts the terminal back as it was and writes out what went to stderr meanwhile.
    ~TerminalScreen();
    TerminalScreen(const TerminalScreen&) = delete;
    TerminalScreen& operator=(const TerminalScreen&) = delete;

    // Shows the screen: only cells that changed since the last call are written.
    void draw(const ScreenImage& screen);
    // Takes the terminal's new size after a resize.
    void resized();
    // Draws again what was last drawn, or the request for a larger terminal.
    void repaint();
    // The terminal holds the whole grid; otherwise a request for a larger one is shown.
    bool fits() const;
    void beep();
    void show_too_small();
    // Lays the key card's `lines` over what is shown, until hide_card shows that again.
    void show_card(const std::vector<std::string>& lines);
    void hide_card();

    // The escape sequences this terminal's keys send, from its terminfo entry.
    std::vector<KeySequence> key_sequences() const;

private:
    // Raw keys without echo, colours, no cursor; and the terminal's size.
    void enter_curses_modes();
    short pair_for(int text, int back);
    void put(int row, int column, const CellLook& look, const CellLook* right);
    void place_caret();
    void draw_looks(std::vector<CellLook> looks, int width);

    std::vector<CellLook> shown_;  // what the terminal shows now, `columns_` x `rows_`
    std::vector<CellLook> under_card_;  // what the key card covers, while it is up
    bool card_up_ = false;
    int grid_columns_ = 80;
    int columns_ = 0, rows_ = 0;  // the terminal's size
    bool caret_shown_ = false;
    int caret_column_ = 0, caret_row_ = 0;
    bool repaint_ = true;          // the next draw writes every cell
    bool sixteen_colours_ = false; // else the bright colours are made with bold text
    std::map<std::pair<int, int>, short> pairs_;
};

}  // namespace quarn::platform::terminal
