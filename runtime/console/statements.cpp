// The game-facing statements: float arguments rounded to the runtime's integers, strings
// handed to the runtime from the string space.
#include "runtime/statements.h"

#include "runtime/console/clock.h"
#include "runtime/console/files.h"
#include "runtime/console/graphics.h"
#include "runtime/console/key_reads.h"
#include "runtime/console/line_input.h"
#include "runtime/console/print_number.h"
#include "runtime/console/random.h"
#include "runtime/console/sound.h"
#include "runtime/core/number_text.h"
#include "runtime/core/numbers.h"
#include "runtime/core/string_ops.h"

namespace quarn {
namespace {

// Every float argument that the runtime takes as an integer is rounded through round_to_i32 here.
int whole(float v) { return round_to_i32(v); }

// The bytes are pushed as a string constant and then popped as a temporary. The pop takes the top
// of the stack, so the two steps must stay together and in this order.
StrTemp temp_of(std::string_view bytes) {
    push_strconst(bytes);
    return StrTemp::pop();
}

}  // namespace

// Integer division and remainder come from the runtime's own routines; the integer result returns
// as a float.
float int_div(float dividend, float divisor) { return static_cast<float>(int_divide(dividend, divisor)); }
float mod(float dividend, float divisor) { return static_cast<float>(int_remainder(dividend, divisor)); }

// Both coordinates are passed as present optionals.
void locate(float column, float row) { quarn::locate(std::optional<int>(whole(column)), std::optional<int>(whole(row))); }
void locate_cursor(float column, float row, float cursor_switch) {
    quarn::locate(std::optional<int>(whole(column)), std::optional<int>(whole(row)), std::optional<int>(whole(cursor_switch)));
}
void color(float foreground) { quarn::color(std::optional<int>(whole(foreground))); }
float screen_char(float column, float row, float flag) {
    return static_cast<float>(quarn::screen_char(whole(column), whole(row), whole(flag)));
}
float window_metric(float which) { return static_cast<float>(quarn::window_metric(whole(which))); }

namespace detail {
// A number print item is the single's print form plus one blank (print_single).
void print_item(float value, Sep sep) { print_single(value, sep); }
void print_item(std::string_view bytes, Sep sep) { print_str(bytes, sep); }
// TAB and SPC are turned into a count of blanks from the rounded argument before printing.
void print_item(Tab t, Sep sep) { print_blanks(tab_spaces(whole(t.column)), sep); }
void print_item(Spc s, Sep sep) { print_blanks(spc_spaces(whole(s.count)), sep); }
}  // namespace detail

// Whatever poll_key_bytes returns, even no bytes, becomes the string temporary.
StrTemp inkey() { return temp_of(poll_key_bytes()); }

void line_input(std::string_view prompt, Str& target) {
    std::string line = read_line(prompt);
    target = temp_of(line);
}
void line_input(Str& target) { line_input("", target); }

namespace {
// Exactly one of `number` and `text` is given. read_values is told whether a number is wanted, and
// only the first item is used.
void input_one(std::string_view prompt, PromptMode mode, float* number, Str* text) {
    auto items = read_values(prompt, mode, {number != nullptr});
    // With no items, the target keeps its old value.
    if (items.empty()) return;
    // The item's text is parsed, then narrowed to a single.
    if (number) *number = to_single(parse_number_text(items[0]));
    else *text = temp_of(items[0]);
}
}  // namespace

void input(std::string_view prompt, float& target) { input_one(prompt, PromptMode::PromptAndQuestion, &target, nullptr); }
void input(std::string_view prompt, Str& target) { input_one(prompt, PromptMode::PromptAndQuestion, nullptr, &target); }
void input(float& target) { input_one("", PromptMode::None, &target, nullptr); }
void input(Str& target) { input_one("", PromptMode::None, nullptr, &target); }

StrTemp time_text() { return temp_of(time_str()); }
StrTemp date_text() { return temp_of(date_str("")); }
float time_ms_now() { return static_cast<float>(time_ms()); }
void wait_ticks(float ticks) { quarn::wait_ticks(whole(ticks)); }
float wait_ticks_for_input(float ticks) { return static_cast<float>(quarn::wait_ticks_for_input(whole(ticks))); }
// Counts 10 ms ticks to the next whole second, rounded up. For example, time_ms() % 1000 = 995
// gives (5 + 9) / 10 = 1, and 0 gives 1009 / 10 = 100.
float ticks_to_next_second() { return static_cast<float>((1000 - time_ms() % 1000 + 9) / 10); }
void randomize(float n) { quarn::randomize(whole(n)); }

void draw_line(float x1, float y1, float x2, float y2, float colour, float pen_style) {
    line_draw(GraphicsPoint{x1, y1, false}, GraphicsPoint{x2, y2, false}, kDrawCopy, whole(colour), kShapeLine,
              std::nullopt, whole(pen_style));
}
void draw_box(float x1, float y1, float x2, float y2, float colour) {
    line_draw(GraphicsPoint{x1, y1, false}, GraphicsPoint{x2, y2, false}, kDrawCopy, whole(colour), kShapeBox,
              std::nullopt, kPenDefault);
}
void fill_box(float x1, float y1, float x2, float y2, float colour) {
    int c = whole(colour);
    // The one rounded colour serves as both line colour and fill colour, drawn with a solid pen.
    line_draw(GraphicsPoint{x1, y1, false}, GraphicsPoint{x2, y2, false}, kDrawCopy, c, kShapeFilledBox, c, kPenSolid);
}
void pset(float x, float y, float colour) { quarn::pset(GraphicsPoint{x, y, false}, whole(colour), kDrawDefault); }

void open_input(std::string_view name, float number) { open_file(name, 1, 3, whole(number)); }
void open_output(std::string_view name, float number) { open_file(name, 11, 1, whole(number)); }
// One file number in the list; close_all_files passes an empty list instead.
void close_file(float number) { close_files({whole(number)}); }
void close_all_files() { close_files({}); }
// Any nonzero result counts as true.
bool file_exists(const Str& name) { return quarn::file_exists(name.bytes()) != 0; }
bool dir_exists(const Str& name) { return quarn::dir_exists(name.bytes()) != 0; }

void input_file(float number, float& target) {
    // input_file_begin selects the file, so it must come before the read.
    input_file_begin(whole(number));
    target = read_file_number();
}
void input_file(float number, Str& target) {
    input_file_begin(whole(number));
    target = temp_of(read_file_item(false));
}
// The StrRef is const but assigns through to the string it refers to.
void input_file(float number, const StrRef& target) {
    input_file_begin(whole(number));
    target = temp_of(read_file_item(false));
}

namespace detail {
void write_item(float value, Sep sep) { write_single(value, sep); }
void write_item(std::string_view bytes, Sep sep) { write_str(bytes, sep); }
// write_begin and write_end bracket the write items sent to a file.
void write_begin(float number) { print_file_begin(whole(number)); }
void write_end() { print_file_end(); }
}  // namespace detail

// The reference is passed on as an address, so these wrappers never give sound_open or
// sound_command a null variable.
void sound_open(float& handle) { quarn::sound_open(&handle); }
void sound_command(float& handle, const Str& command) { quarn::sound_command(&handle, command.bytes()); }

}  // namespace quarn
