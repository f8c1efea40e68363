// The graphics layer under the text cells: lines, box outlines, filled boxes and points.
#include "runtime/console/graphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/palette.h"
#include "runtime/console/surface.h"
#include "runtime/core/errors.h"
#include "runtime/core/numbers.h"
#include "runtime/core/runtime.h"

namespace quarn {
namespace {

using platform::Rgb;

// Info codes of the checks in this file (operation << 8 | check).
constexpr std::uint32_t kInfoWindow = 0x2601;
constexpr std::uint32_t kInfoColour = 0x2602;
constexpr std::uint32_t kInfoFillColour = 0x2603;
constexpr std::uint32_t kInfoShape = 0x2604;
constexpr std::uint32_t kInfoFunction = 0x2605;
constexpr std::uint32_t kInfoPenStyle = 0x2606;
constexpr std::uint32_t kInfoPoint = 0x2607;

// Products of two coordinate differences need more than 64 bits.
__extension__ using Wide = __int128;

// A pen's pattern: runs of pixels, drawn and skipped by turns, starting with a drawn run.
struct Dashes {
    std::array<std::uint8_t, 6> runs;
    int count;  // 0: solid

    bool draws(std::int64_t index) const {
        if (count == 0) return true;
        int period = 0;
        for (int i = 0; i < count; ++i) period += runs[static_cast<size_t>(i)];
        auto position = static_cast<int>(index % period);
        for (int i = 0; i < count; ++i) {
            position -= runs[static_cast<size_t>(i)];
            if (position < 0) return i % 2 == 0;
        }
        return false;
    }
};

// By pen style number. The dashed styles are this layer's own choice of lengths.
constexpr Dashes kPenStyles[] = {
    {{}, 0},                  // solid
    {{6, 3}, 2},              // dashed
    {{1, 1}, 2},              // dotted
    {{6, 3, 1, 3}, 4},        // dash-dot
    {{6, 2, 1, 2, 1, 2}, 6},  // dash-dot-dot
};

struct Pixel {
    std::int64_t x;
    std::int64_t y;
};

// Plots pixels on the graphics bitmap and the window's surface with one drawing function;
// pixels outside are dropped.
class Painter {
public:
    Painter(WindowState& window, int function, Rgb erase)
        : width(window.image.width_px()), height(window.image.height_px()), window_(window), function_(function), erase_(erase) {}

    const std::int64_t width;
    const std::int64_t height;

    void plot(std::int64_t x, std::int64_t y, Rgb colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        Rgb& pixel = window_.image.bitmap[static_cast<size_t>(y * width + x)];
        pixel = apply_function(function_, pixel, colour, erase_);
        surface_drawn(window_, x, y, function_, colour, erase_);
    }

private:
    WindowState& window_;
    int function_;
    Rgb erase_;
};

int sign(std::int64_t v) { return (v > 0) - (v < 0); }

// A pen line from a to b without its last pixel. It takes n = max(|dx|, |dy|) pixels:
// pixel i lies i steps from a along the longer axis and round(i x shorter / longer) steps
// along the other, halves rounded away from a (Bresenham's pixels). `index` numbers the
// pixels along the whole figure for the pen's pattern. Only the pixels whose long-axis
// coordinate lies on the bitmap are visited. Returns n.
std::int64_t segment(Painter& p, Pixel a, Pixel b, Rgb colour, const Dashes& pen, std::int64_t index) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const std::int64_t n = x_major ? std::abs(dx) : std::abs(dy);
    if (n == 0) return 0;
    const std::int64_t minor_length = x_major ? std::abs(dy) : std::abs(dx);
    const std::int64_t major_start = x_major ? a.x : a.y;
    const std::int64_t minor_start = x_major ? a.y : a.x;
    const int major_sign = sign(x_major ? dx : dy);
    const int minor_sign = sign(x_major ? dy : dx);
    const std::int64_t extent = x_major ? p.width : p.height;

    std::int64_t first = 0;
    std::int64_t end = n;
    if (major_sign > 0) {
        first = std::max<std::int64_t>(first, -major_start);
        end = std::min(end, extent - major_start);
    } else {
        first = std::max(first, major_start - (extent - 1));
        end = std::min(end, major_start + 1);
    }
    for (std::int64_t i = first; i < end; ++i) {
        if (!pen.draws(index + i)) continue;
        auto offset = static_cast<std::int64_t>((Wide{2} * i * minor_length + n) / (Wide{2} * n));
        std::int64_t major = major_start + major_sign * i;
        std::int64_t minor = minor_start + minor_sign * offset;
        if (x_major) p.plot(major, minor, colour);
        else p.plot(minor, major, colour);
    }
    return n;
}

// The line a-b and then one step further along it, as two pen segments, so that the end
// pixel b is drawn too. The step goes along the axes the line mostly moves on; a single
// point steps one pixel right and down.
void line(Painter& p, Pixel a, Pixel b, Rgb colour, const Dashes& pen) {
    const std::int64_t dx = b.x - a.x;
    const std::int64_t dy = b.y - a.y;
    int sx = sign(dx);
    int sy = sign(dy);
    if (2 * std::abs(dy) < std::abs(dx)) sy = 0;
    if (2 * std::abs(dx) < std::abs(dy)) sx = 0;
    if (sx == 0 && sy == 0) sx = sy = 1;
    std::int64_t drawn = segment(p, a, b, colour, pen, 0);
    segment(p, b, Pixel{b.x + sx, b.y + sy}, colour, pen, drawn);
}

// The box with corners a and b, both included. Its border is drawn with the pen, clockwise
// from the top-left corner; where the pen's pattern skips a border pixel, a filled box
// shows its fill there. Every pixel is drawn once.
void box(Painter& p, Pixel a, Pixel b, Rgb colour, const Dashes& pen, std::optional<Rgb> fill) {
    const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const std::int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const std::int64_t w = right - left, h = bottom - top;
    const std::int64_t x_min = std::max<std::int64_t>(left, 0), x_max = std::min(right, p.width - 1);
    const std::int64_t y_min = std::max<std::int64_t>(top, 0), y_max = std::min(bottom, p.height - 1);

    auto border = [&](std::int64_t x, std::int64_t y, std::int64_t index) {
        if (pen.draws(index)) p.plot(x, y, colour);
        else if (fill) p.plot(x, y, *fill);
    };
    if (fill)
        for (std::int64_t y = std::max(y_min, top + 1); y <= std::min(y_max, bottom - 1); ++y)
            for (std::int64_t x = std::max(x_min, left + 1); x <= std::min(x_max, right - 1); ++x) p.plot(x, y, *fill);
    for (std::int64_t x = x_min; x <= x_max; ++x) border(x, top, x - left);
    if (h == 0) return;
    for (std::int64_t y = std::max(y_min, top + 1); y <= y_max; ++y) border(right, y, w + (y - top));
    if (w == 0) return;
    for (std::int64_t x = x_min; x <= std::min(x_max, right - 1); ++x) border(x, bottom, w + h + (right - x));
    for (std::int64_t y = std::max(y_min, top + 1); y <= std::min(y_max, bottom - 1); ++y)
        border(left, y, 2 * w + h + (bottom - y));
}

WindowState* window() { return main_window(kInfoWindow); }

bool bad_colour(std::optional<int> colour) { return colour && (*colour < 0 || *colour > 15); }

// The drawing function of a given number (65535: copy), or nothing when unknown.
std::optional<int> function_of(int number) {
    if (number == kDrawDefault) return kDrawCopy;
    if (number < kDrawCopy || number > kDrawInvert) return std::nullopt;
    return number;
}

// Whole pixels of a point, rounded half away from zero, a relative point measured from
// `origin`; nothing (after error 6 was raised) when it does not fit a 32-bit integer.
std::optional<Pixel> to_pixel(GraphicsPoint point, Pixel origin) {
    check_float();  // a coordinate may be the result of an operation that failed (0/0 is error 5)
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    auto whole = [&](float v, std::int64_t from) -> std::optional<std::int64_t> {
        double value = std::round(static_cast<double>(v));
        if (!(value >= kLow && value <= kHigh)) return std::nullopt;
        if (point.relative) value += static_cast<double>(from);
        if (!(value >= kLow && value <= kHigh)) return std::nullopt;
        return static_cast<std::int64_t>(value);
    };
    auto x = whole(point.x, origin.x);
    auto y = whole(point.y, origin.y);
    if (!x || !y) {
        raise_error(ErrorNumber::Overflow, kInfoPoint);
        return std::nullopt;
    }
    return Pixel{*x, *y};
}

Pixel graphics_point(const TextState& t) { return Pixel{t.graphics_x, t.graphics_y}; }

void move_to(TextState& t, Pixel p) {
    t.graphics_x = static_cast<int>(p.x);
    t.graphics_y = static_cast<int>(p.y);
}

}  // namespace

void line_draw(GraphicsPoint first, GraphicsPoint second, int function, std::optional<int> colour, int shape,
               std::optional<int> fill_colour, int pen_style) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    TextState& t = w.text;

    std::optional<int> drawing_function = function_of(function);
    if (!drawing_function) return raise_error(ErrorNumber::BadArgument, kInfoFunction);
    if (shape < kShapeLine || shape > kShapeFilledBox) return raise_error(ErrorNumber::BadArgument, kInfoShape);
    if (pen_style == kPenDefault) pen_style = kPenSolid;
    if (pen_style < 0 || pen_style >= static_cast<int>(std::size(kPenStyles))) return raise_error(ErrorNumber::BadArgument, kInfoPenStyle);
    if (bad_colour(colour)) return raise_error(ErrorNumber::BadArgument, kInfoColour);
    if (shape == kShapeFilledBox && bad_colour(fill_colour)) return raise_error(ErrorNumber::BadArgument, kInfoFillColour);
    std::optional<Pixel> a = to_pixel(first, graphics_point(t));
    if (!a) return;
    std::optional<Pixel> b = to_pixel(second, *a);
    if (!b) return;

    const Rgb pen_colour = palette::kBackground[colour.value_or(t.third_colour)];
    Painter painter(w, *drawing_function, palette::kBackground[t.background]);
    const Dashes& pen = kPenStyles[pen_style];
    if (shape == kShapeLine) {
        line(painter, *a, *b, pen_colour, pen);
    } else {
        std::optional<Rgb> fill;
        if (shape == kShapeFilledBox) fill = fill_colour ? palette::kBackground[*fill_colour] : pen_colour;
        box(painter, *a, *b, pen_colour, pen, fill);
    }
    move_to(t, *b);
    w.image.touch();
}

void pset(GraphicsPoint point, std::optional<int> colour, int function) {
    WindowState* wp = window();
    if (!wp) return;
    WindowState& w = *wp;
    TextState& t = w.text;

    std::optional<int> drawing_function = function_of(function);
    if (!drawing_function) return raise_error(ErrorNumber::BadArgument, kInfoFunction);
    if (bad_colour(colour)) return raise_error(ErrorNumber::BadArgument, kInfoColour);
    std::optional<Pixel> p = to_pixel(point, graphics_point(t));
    if (!p) return;

    Painter painter(w, *drawing_function, palette::kBackground[t.background]);
    painter.plot(p->x, p->y, palette::kBackground[colour.value_or(t.third_colour)]);
    move_to(t, *p);
    w.image.touch();
}

}  // namespace quarn
