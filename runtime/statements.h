// The statements the game program is written in: one header over the runtime, with game
// numbers as floats (rounded half away from zero where the runtime wants integers) and
// game strings as string-space values (Str).
//
//     step(); locate(7, 2);
//     step(); print("stage:", stage);          // items joined, then a line end
//     step(); put(SJ("■ "));                   // items joined, no line end
//     step(); key = inkey();
#pragma once

#include <string_view>
#include <type_traits>

// The runtime headers below are part of the statements: the game includes this one header
// and may use what they declare (the layer check holds it to that).
#include "base/cp932.h"
#include "runtime/console/file_aside.h"
#include "runtime/console/files.h"
#include "runtime/console/key_codes.h"
#include "runtime/console/key_reads.h"
#include "runtime/console/random.h"
#include "runtime/console/showing.h"
#include "runtime/console/sound.h"
#include "runtime/console/text_screen.h"
#include "runtime/core/arrays.h"
#include "runtime/core/errors.h"
#include "runtime/core/frame.h"
#include "runtime/core/numbers.h"
#include "runtime/core/str.h"

namespace quarn {

// --- integer division and remainder: both operands rounded to 32-bit integers first ---

// a \ b: the quotient truncated toward zero; error 11 when b rounds to 0.
float int_div(float dividend, float divisor);
// a MOD b: the remainder, with the sign of the dividend; error 11 when b rounds to 0.
float mod(float dividend, float divisor);

// --- the text window ---

void locate(float column, float row);
void locate_cursor(float column, float row, float cursor_switch);
void color(float foreground);
float screen_char(float column, float row, float flag);
float window_metric(float which);

// Print items: numbers in their print form, strings as they are, tab(n) and spc(n).
struct Tab { float column; };
struct Spc { float count; };
inline Tab tab(float column) { return Tab{column}; }
inline Spc spc(float count) { return Spc{count}; }

namespace detail {
void print_item(float value, Sep sep);
void print_item(std::string_view bytes, Sep sep);
void print_item(Tab t, Sep sep);
void print_item(Spc s, Sep sep);
template <typename T>
void print_one(T&& item, Sep sep) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_arithmetic_v<U>) print_item(static_cast<float>(item), sep);
    else if constexpr (std::is_same_v<U, Tab> || std::is_same_v<U, Spc>) print_item(item, sep);
    else print_item(std::string_view(item), sep);
}
}  // namespace detail

// PRINT a; b; c  — the items, then a line end.
template <typename... T>
void print(T&&... items) {
    if constexpr (sizeof...(items) == 0) {
        print_str("", Sep::End);
    } else {
        int n = 0;
        ((detail::print_one(std::forward<T>(items), ++n == static_cast<int>(sizeof...(items)) ? Sep::End : Sep::Semicolon)), ...);
    }
}
// PRINT a; b; c;  — the items and no line end.
template <typename... T>
void put(T&&... items) {
    (detail::print_one(std::forward<T>(items), Sep::Semicolon), ...);
}

// --- keys and typed input ---

// The oldest key as a one-byte string, or "" (Ctrl+C runs the break handling). Keys that
// are not characters come as their codes: kKeyEscape, kKeyLeft, ... (key_codes.h).
StrTemp inkey();
// LINE INPUT: the prompt shown unchanged (or none), the whole line into `target`.
void line_input(std::string_view prompt, Str& target);
void line_input(Str& target);
// INPUT with one variable: `prompt` then "? " (or "? " alone); asks again until it fits.
void input(std::string_view prompt, float& target);
void input(std::string_view prompt, Str& target);
void input(float& target);
void input(Str& target);

// --- time, waits, random numbers (rnd is in random.h) ---

StrTemp time_text();
StrTemp date_text();
float time_ms_now();
void wait_ticks(float ticks);
// Waits up to `ticks` (1-65535) whole ticks and ends with the tick in which a key (or a
// close) came; returns the ticks waited. An idle loop that would look at the keys after
// every one-tick wait sees the same on the same ticks, without waking the machine a hundred
// times a second.
float wait_ticks_for_input(float ticks);
// Whole ticks (1-100) from now until the clock's second next changes.
float ticks_to_next_second();
void randomize(float n);

// --- lines, boxes, points (pixels of the grid) ---

void draw_line(float x1, float y1, float x2, float y2, float colour, float pen_style = 65535.0f);
void draw_box(float x1, float y1, float x2, float y2, float colour);
void fill_box(float x1, float y1, float x2, float y2, float colour);
void pset(float x, float y, float colour);

// --- files ---

void open_input(std::string_view name, float number);
void open_output(std::string_view name, float number);
void close_file(float number);
void close_all_files();
bool file_exists(const Str& name);
bool dir_exists(const Str& name);
// INPUT #n, a, b, ...
void input_file(float number, float& target);
void input_file(float number, Str& target);
void input_file(float number, const StrRef& target);
// WRITE #n, items...  — strings quoted, numbers in their written form, commas between,
// CR LF after the last.
namespace detail {
void write_item(float value, Sep sep);
void write_item(std::string_view bytes, Sep sep);
template <typename T>
void write_one(T&& item, Sep sep) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_arithmetic_v<U>) write_item(static_cast<float>(item), sep);
    else write_item(std::string_view(item), sep);
}
void write_begin(float number);
void write_end();
}  // namespace detail
template <typename... T>
void write_file(float number, T&&... items) {
    detail::write_begin(number);
    int n = 0;
    ((detail::write_one(std::forward<T>(items), ++n == static_cast<int>(sizeof...(items)) ? Sep::End : Sep::Comma)), ...);
    detail::write_end();
}

// --- sound ---

void sound_open(float& handle);
void sound_command(float& handle, const Str& command);

}  // namespace quarn
