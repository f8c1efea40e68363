// Curses mode on the program's terminal: set-up, drawing, resizing and every way back out.
#include "platform/terminal/terminal_screen.h"

#include "platform/terminal/terminal_card.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <cwchar>

#include "platform/terminal/terminal_restore.h"

// term.h defines these as macros over the current terminal; they clash with ordinary names.
#undef columns
#undef lines

namespace quarn::platform::terminal {
namespace {

// Set by the constructor's newterm and released by the destructor with delscreen; the curses calls
// in this file act on it through stdscr.
SCREEN* curses_screen = nullptr;

// tigetstr gives a null pointer or (char*)-1 when the terminal lacks the capability or it is not a
// string one; both are skipped, so a missing capability adds nothing to the sequence.
void append_capability(std::string& out, const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

// Wide-character output needs a UTF-8 character type; the runtime's own text never
// depends on the locale.
void use_utf8_locale() {
    // Takes the locale from the environment first; only when its codeset is not UTF-8 does it try
    // C.UTF-8, then en_US.UTF-8, and if both fail the environment's locale stays.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// The terminal's width of a character, as the C library sees it.
int width_of(char32_t c) { return ::wcwidth(static_cast<wchar_t>(c)); }

}  // namespace

// Both are checked because keys are read from stdin and curses writes to stdout; stderr need not
// be a terminal.
void TerminalScreen::require_terminal() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw std::runtime_error("--terminal needs a terminal on standard input and output");
    }
}

// The order matters: the settings are read before newterm changes anything, the restore record is
// armed before the signal handlers that use it are installed, and stderr is diverted only once the
// way back is ready. A throw before arming leaves nothing to undo.
TerminalScreen::TerminalScreen() {
    require_terminal();
    use_utf8_locale();
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) throw std::runtime_error("cannot read the terminal's settings");
    curses_screen = newterm(nullptr, stdout, stdin);
    if (curses_screen == nullptr) {
        throw std::runtime_error("cannot use this terminal (is TERM set?)");
    }
    // Attributes off (sgr0), normal cursor (cnorm) and leaving the alternate screen (rmcup), in
    // that order, written as one block by a crash handler or at exit.
    std::string sequence;
    append_capability(sequence, "sgr0");
    append_capability(sequence, "cnorm");
    append_capability(sequence, "rmcup");
    arm_restore(saved, sequence);
    guard_exits();
    capture_stderr();
    enter_curses_modes();
}

void TerminalScreen::enter_curses_modes() {
    raw();      // Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q are keys, not signals or flow control
    noecho();
    nonl();     // Enter reads as 13
    intrflush(stdscr, FALSE);
    // With keypad off, escape sequences reach KeyDecoder as raw bytes, matched against
    // key_sequences.
    keypad(stdscr, FALSE);  // keys are decoded by KeyDecoder, from the bytes themselves
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        // With fewer than 16 colours, pair_for folds colours to 0-7 and put adds bold for the
        // bright ones.
        sixteen_colours_ = COLORS >= 16;
    }
    curs_set(0);
    getmaxyx(stdscr, rows_, columns_);
}

TerminalScreen::~TerminalScreen() {
    termios saved{};
    // False when a fatal signal or exit has already put the terminal back; endwin is then skipped.
    if (disarm_restore(saved)) {
        curs_set(1);
        endwin();
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    }
    unguard_exits();
    // Flushing first puts text still buffered in stderr into the capture file before
    // release_stderr copies it to the terminal.
    std::fflush(stderr);
    release_stderr();
    delscreen(curses_screen);
    curses_screen = nullptr;
}

void TerminalScreen::beep() { ::beep(); }

bool TerminalScreen::fits() const { return columns_ >= 80 && rows_ >= 24; }

void TerminalScreen::resized() {
    winsize size{};
    // Asks the kernel for the new size, because curses does not know of the SIGWINCH; a zero width
    // or height is ignored and the old size kept.
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    getmaxyx(stdscr, rows_, columns_);
    // The next draw_looks erases and redraws every cell, as the terminal may have moved or cleared
    // them.
    repaint_ = true;
}

void TerminalScreen::show_too_small() {
    erase();
    attrset(A_NORMAL);
    char line1[64], line2[64];
    std::snprintf(line1, sizeof line1, "Please make the terminal at least 80 x 24");
    std::snprintf(line2, sizeof line2, "(it is %d x %d now).", columns_, rows_);
    mvaddnstr(0, 0, line1, columns_);
    // Each line is cut to the terminal's width, and the second appears only when there is a second
    // row.
    if (rows_ > 1) mvaddnstr(1, 0, line2, columns_);
    curs_set(0);
    refresh();
    repaint_ = true;  // the grid comes back whole
}

// Pairs are cached by (text, back) and numbered from 1, as pair 0 is the terminal's default. For
// example, the first request (15, 0) gets pair 1; without 16 colours, (9, 0) becomes (1, 0). Once
// COLOR_PAIRS is reached, new combinations fall back to pair 0.
short TerminalScreen::pair_for(int text, int back) {
    if (!has_colors()) return 0;
    if (!sixteen_colours_) {
        text &= 7;
        back &= 7;
    }
    const auto key = std::make_pair(text, back);
    if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    const int number = static_cast<int>(pairs_.size()) + 1;
    if (number >= COLOR_PAIRS) return 0;  // a terminal with few pairs: the rest in its default colours
    // The usual terminal numbering puts red at 1 and blue at 4; curses' constants follow it.
    init_pair(static_cast<short>(number), static_cast<short>(text), static_cast<short>(back));
    pairs_[key] = static_cast<short>(number);
    return static_cast<short>(number);
}

void TerminalScreen::put(int row, int column, const CellLook& look, const CellLook* right) {
    attr_t attributes = A_NORMAL;
    if (!sixteen_colours_ && look.text >= 8) attributes |= A_BOLD;
    const short pair = pair_for(look.text, look.back);
    wchar_t text[2] = {static_cast<wchar_t>(look.glyph), 0};
    cchar_t cell;
    if (look.width == 2) {
        // The grid counts the character as two cells, but the C library may not; the two must
        // agree, or every later cell on the row would shift.
        const int w = width_of(look.glyph);
        if (w != 2) {
            // The terminal draws this character in one cell (an ambiguous-width symbol) or
            // not at all: it gets the left cell and a blank follows, so the grid stays in line.
            if (w != 1) text[0] = L'?';
            setcchar(&cell, text, attributes, pair, nullptr);
            mvadd_wch(row, column, &cell);
            // The blank takes the right cell's colours, so a box drawn over that half still shows.
            const CellLook blank = right ? *right : look;
            wchar_t space[2] = {L' ', 0};
            attr_t right_attributes = (!sixteen_colours_ && blank.text >= 8) ? A_BOLD : A_NORMAL;
            setcchar(&cell, space, right_attributes, pair_for(blank.text, blank.back), nullptr);
            mvadd_wch(row, column + 1, &cell);
            return;
        }
    } else if (width_of(look.glyph) != 1) {
        text[0] = L'?';
    }
    setcchar(&cell, text, attributes, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

void TerminalScreen::draw(const ScreenImage& screen) {
    // Stored before drawing because place_caret, called at the end of draw_looks, reads them.
    caret_shown_ = screen.caret_shown;
    caret_column_ = screen.caret_column;
    caret_row_ = screen.caret_row;
    draw_looks(look_of(screen), screen.columns);
}

void TerminalScreen::repaint() {
    if (!fits()) {
        show_too_small();
        return;
    }
    // Nothing drawn yet: there is no grid to put back.
    if (shown_.empty()) return;
    repaint_ = true;
    draw_looks(std::vector<CellLook>(shown_), grid_columns_);
}

void TerminalScreen::draw_looks(std::vector<CellLook> looks, int width) {
    // A full erase happens when a repaint is due or the grid size changed; the sentinel has
    // colours 255, which no real cell uses, so every cell is drawn again.
    if (repaint_ || looks.size() != shown_.size()) {
        erase();
        shown_.assign(looks.size(), CellLook{U'\0', 0, 255, 255});  // matches no real cell
        repaint_ = false;
    }
    // For example, 2000 looks at width 80 give 25 rows.
    const int rows = static_cast<int>(looks.size()) / width;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width; ++column) {
            const auto i = static_cast<std::size_t>(row * width + column);
            const CellLook& look = looks[i];
            // Drawn by put together with its left half.
            if (look.glyph == 0) continue;  // the right half of a full-width character
            const CellLook* right = look.width == 2 ? &looks[i + 1] : nullptr;
            // A full-width cell also compares its right half, so one that replaces two narrow
            // characters (whose right cell had a glyph) is drawn.
            const bool same = look.glyph == shown_[i].glyph && look.width == shown_[i].width &&
                              look.text == shown_[i].text && look.back == shown_[i].back &&
                              (right == nullptr || (shown_[i + 1].glyph == 0 && right->back == shown_[i + 1].back &&
                                                    right->text == shown_[i + 1].text));
            if (!same) put(row, column, look, right);
        }
    }
    // What was drawn becomes the base the next call compares against.
    shown_ = std::move(looks);
    grid_columns_ = width;
    place_caret();
    refresh();
}

void TerminalScreen::show_card(const std::vector<std::string>& lines) {
    if (card_up_) return;
    card_up_ = true;
    // Kept even when the card cannot be drawn, so hide_card always has the grid from before.
    under_card_ = shown_;
    if (!fits() || shown_.empty()) return;
    const bool caret = caret_shown_;
    // The caret is hidden only while the card is drawn; its saved state returns for later frames.
    caret_shown_ = false;  // the caret would show through the card
    draw_looks(with_key_card(shown_, grid_columns_, lines), grid_columns_);
    caret_shown_ = caret;
}

void TerminalScreen::hide_card() {
    if (!card_up_) return;
    card_up_ = false;
    // When the grid cannot be drawn now, shown_ is restored and a full repaint forced, so the next
    // draw or repaint redraws the whole grid.
    if (!fits() || under_card_.empty()) {
        shown_ = std::move(under_card_);
        repaint_ = true;
        return;
    }
    draw_looks(std::move(under_card_), grid_columns_);
}

void TerminalScreen::place_caret() {
    // A caret outside the terminal's current size is hidden instead of moved.
    if (caret_shown_ && caret_column_ < columns_ && caret_row_ < rows_) {
        curs_set(1);
        move(caret_row_, caret_column_);
    } else {
        curs_set(0);
    }
}

// Only capabilities the terminal defines with a non-empty value become sequences; a key whose
// capability is missing is not decoded from terminfo. kHOM is Home with Shift.
std::vector<KeySequence> TerminalScreen::key_sequences() const {
    static const struct {
        const char* capability;
        Key key;
        bool shift;
    } kKeys[] = {
        {"kcuu1", Key::Up, false},     {"kcud1", Key::Down, false},  {"kcub1", Key::Left, false},
        {"kcuf1", Key::Right, false},  {"khome", Key::Home, false},  {"kend", Key::End, false},
        {"kich1", Key::Insert, false}, {"kdch1", Key::Delete, false}, {"kpp", Key::PageUp, false},
        {"knp", Key::PageDown, false}, {"kb2", Key::Clear, false},   {"kHOM", Key::Home, true},
        {"kf1", Key::F1, false},       {"kf2", Key::F2, false},      {"kf3", Key::F3, false},
        {"kf4", Key::F4, false},       {"kf5", Key::F5, false},      {"kf6", Key::F6, false},
        {"kf7", Key::F7, false},       {"kf8", Key::F8, false},      {"kf9", Key::F9, false},
        {"kf10", Key::F10, false},     {"kf11", Key::F11, false},    {"kf12", Key::F12, false},
    };
    std::vector<KeySequence> out;
    for (const auto& k : kKeys) {
        char* value = tigetstr(const_cast<char*>(k.capability));
        if (value != nullptr && value != reinterpret_cast<char*>(-1) && value[0] != '\0') {
            out.push_back(KeySequence{value, k.key, k.shift});
        }
    }
    return out;
}

}  // namespace quarn::platform::terminal
