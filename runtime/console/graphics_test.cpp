// The graphics layer: line pixels with their end pixel, boxes, points, colours, drawing
// functions, pen styles, clipping, errors, and clearing.
#include "runtime/console/graphics.h"

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "base/palette.h"
#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using platform::Rgb;
using Points = std::vector<std::pair<int, int>>;

// cls() leaves the grid in this colour in these tests, so pixels_other_than() with its default
// lists just the drawn pixels.
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kGreen = 0x00FF00;  // colour 9
constexpr Rgb kWhite = 0xFFFFFF;  // colour 15

// at() and set() reach the bitmap directly, row by row: on the 640-pixel-wide grid, pixel (5,5) is
// entry 5 × 640 + 5 = 3205. set() goes round the drawing functions and the image's version.
class Graphics : public testing::RuntimeTest {
protected:
    Rgb at(int x, int y) const {
        const auto& image = runtime.window.image;
        return image.bitmap[static_cast<size_t>(y * image.width_px() + x)];
    }
    void set(int x, int y, Rgb colour) {
        auto& image = runtime.window.image;
        image.bitmap[static_cast<size_t>(y * image.width_px() + x)] = colour;
    }
    // Every pixel that is not `except`, row by row.
    Points pixels_other_than(Rgb except = kBlack) const {
        Points points;
        const auto& image = runtime.window.image;
        for (int y = 0; y < image.height_px(); ++y)
            for (int x = 0; x < image.width_px(); ++x)
                if (at(x, y) != except) points.emplace_back(x, y);
        return points;
    }
    // Every pixel of the rectangle, corners included, in the same row-by-row order as
    // pixels_other_than(), so the two lists compare directly.
    static Points rectangle(int left, int top, int right, int bottom) {
        Points points;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) points.emplace_back(x, y);
        return points;
    }
};

// All four orders give the rectangle (10,10)-(20,15), because the box takes the smaller and larger
// coordinate on each axis.
TEST_F(Graphics, FilledBoxCoversBothCornersWhicheverWayTheyAreGiven) {
    const std::pair<GraphicsPoint, GraphicsPoint> corners[] = {
        {{10, 10}, {20, 15}}, {{20, 15}, {10, 10}}, {{20, 10}, {10, 15}}, {{10, 15}, {20, 10}}};
    for (const auto& [first, second] : corners) {
        cls();
        line_draw(first, second, kDrawCopy, 9, kShapeFilledBox, 9, kPenSolid);
        EXPECT_EQ(pixels_other_than(), rectangle(10, 10, 20, 15)) << first.x << "," << first.y;
        EXPECT_EQ(at(10, 10), kGreen);
        EXPECT_EQ(at(20, 15), kGreen);
    }
    // Both corners count: columns 10 to 20 are 11, rows 10 to 15 are 6.
    EXPECT_EQ(rectangle(10, 10, 20, 15).size(), 11u * 6u);
}

// The default pen style is solid, so every border pixel is white and nothing inside is touched.
TEST_F(Graphics, BoxOutlineIsTheBorderOfTheSameRectangle) {
    const std::pair<GraphicsPoint, GraphicsPoint> corners[] = {{{3, 4}, {8, 7}}, {{8, 7}, {3, 4}}};
    for (const auto& [first, second] : corners) {
        cls();
        line_draw(first, second, kDrawCopy, 15, kShapeBox, std::nullopt, kPenDefault);
        Points border;
        for (auto p : rectangle(3, 4, 8, 7))
            if (p.first == 3 || p.first == 8 || p.second == 4 || p.second == 7) border.push_back(p);
        EXPECT_EQ(pixels_other_than(), border);
        EXPECT_EQ(at(3, 4), kWhite);
    }
}

// In the box (0,0)-(4,4), (0,2) lies on the left edge and (2,2) inside. Fill 16 in the last case
// is no error, since a fill colour is checked only for a filled box, and the inside stays black.
TEST_F(Graphics, BoxColours) {
    struct Case {
        std::optional<int> colour, fill;
        int shape;
        Rgb border, inside;
    };
    const Case cases[] = {
        {15, 9, kShapeFilledBox, kWhite, kGreen},                   // border and fill apart
        {13, std::nullopt, kShapeFilledBox, 0xFFFF00, 0xFFFF00},    // filled with the line's colour
        {std::nullopt, std::nullopt, kShapeFilledBox, kWhite, kWhite},  // the third colour's
        {std::nullopt, 9, kShapeFilledBox, kWhite, kGreen},
        {9, 16, kShapeBox, kGreen, kBlack},                         // an outline has no fill
    };
    for (const Case& c : cases) {
        cls();
        line_draw({0, 0}, {4, 4}, kDrawCopy, c.colour, c.shape, c.fill, kPenSolid);
        EXPECT_EQ(at(0, 2), c.border) << c.colour.value_or(-1) << "/" << c.fill.value_or(-1);
        EXPECT_EQ(at(2, 2), c.inside) << c.colour.value_or(-1) << "/" << c.fill.value_or(-1);
    }
}

// Before color() the third colour gives white; after color() sets 9, points and lines both default
// to green.
TEST_F(Graphics, DefaultColourIsTheThirdColourNumber) {
    pset({1, 1}, std::nullopt, kDrawDefault);
    color(std::nullopt, std::nullopt, 9);
    pset({2, 1}, std::nullopt, kDrawDefault);
    line_draw({0, 3}, {2, 3}, kDrawDefault, std::nullopt, kShapeLine, std::nullopt, kPenDefault);
    EXPECT_EQ(at(1, 1), kWhite);
    EXPECT_EQ(at(2, 1), kGreen);
    EXPECT_EQ(at(2, 3), kGreen);
}

// For (0,0)-(4,2), n = 4 and pixel i has row offset (2·i·2 + 4) / 8, which is 0, 1, 1, 2 for i = 0
// to 3; the extra step then draws (4,2). For (0,0)-(5,1), (2i + 5) / 10 first reaches 1 at i = 3.
TEST_F(Graphics, LinePixelsIncludeTheEndPixel) {
    struct Case {
        GraphicsPoint a, b;
        Points pixels;  // row by row
    };
    const Case cases[] = {
        {{2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{6, 3}, {2, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{5, 9}, {5, 6}, {{5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {{7, 7}, {7, 7}, {{7, 7}}},
        {{1, 1}, {3, 3}, {{1, 1}, {2, 2}, {3, 3}}},
        {{3, 0}, {0, 3}, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        // Shallow: y = round(x / 2), halves away from the first point.
        {{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // Steep, upward: x = round(i / 2) while y goes up from 4.
        {{0, 4}, {2, 0}, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {{0, 0}, {5, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
        // Rounded to whole pixels, halves away from zero.
        {{0.4f, 0.5f}, {2.6f, 1.49f}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    };
    // Pixels are compared row by row, so a line and its reverse expect the same list.
    for (const Case& c : cases) {
        cls();
        line_draw(c.a, c.b, kDrawCopy, 15, kShapeLine, std::nullopt, kPenSolid);
        EXPECT_EQ(pixels_other_than(), c.pixels) << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
    }
}

// The dotted pen draws the even indexes counted from the first point: the end pixel (9,0) has
// index 9 and is skipped, while (0,6) has index 4 and is drawn.
TEST_F(Graphics, DottedLineDrawsEveryOtherPixelFromTheFirst) {
    line_draw({0, 0}, {9, 0}, kDrawCopy, 1, kShapeLine, std::nullopt, kPenDotted);
    line_draw({0, 2}, {0, 6}, kDrawCopy, 1, kShapeLine, std::nullopt, kPenDotted);
    EXPECT_EQ(pixels_other_than(), (Points{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {0, 2}, {0, 4}, {0, 6}}));
    EXPECT_EQ(at(0, 0), palette::kBackground[1]);
}

// For (0,0)-(2,2), border indexes run 0-2 along the top, 3-4 down the right, 5-6 back along the
// bottom and 7 up the left, so the even ones are the four corners.
TEST_F(Graphics, DottedBoxPatternRunsAroundTheBorder) {
    // Clockwise from the top-left corner: corners on, the middles of the edges off.
    line_draw({0, 0}, {2, 2}, kDrawCopy, 15, kShapeBox, std::nullopt, kPenDotted);
    EXPECT_EQ(pixels_other_than(), (Points{{0, 0}, {2, 0}, {0, 2}, {2, 2}}));
    // A filled box shows its fill where the pen skips.
    line_draw({0, 0}, {2, 2}, kDrawCopy, 15, kShapeFilledBox, 9, kPenDotted);
    // Border index 1 is skipped by the pen and shows the fill; (2,2) has index 4 and takes the
    // pen's white.
    EXPECT_EQ(at(1, 0), kGreen);
    EXPECT_EQ(at(1, 1), kGreen);
    EXPECT_EQ(at(2, 2), kWhite);
}

// On green 0x00FF00 with yellow, AND keeps 0x00FF00, XOR leaves 0xFF0000, and invert ignores the
// colour, giving 0xFF00FF.
TEST_F(Graphics, DrawingFunctions) {
    struct Case {
        int function;
        int background;
        Rgb result;  // on a green pixel, drawing yellow (13, 0xFFFF00)
    };
    const Case cases[] = {
        {kDrawCopy, 0, 0xFFFF00},   {kDrawDefault, 0, 0xFFFF00}, {kDrawErase, 0, 0x000000},
        {kDrawErase, 3, 0x0000FF},  {kDrawAnd, 0, 0x00FF00},     {kDrawOr, 0, 0xFFFF00},
        {kDrawXor, 0, 0xFF0000},    {kDrawInvert, 0, 0xFF00FF},
    };
    for (const Case& c : cases) {
        // Erase paints the background colour, so each case sets it first.
        color(std::nullopt, c.background);
        set(5, 5, kGreen);
        pset({5, 5}, 13, c.function);
        EXPECT_EQ(at(5, 5), c.result) << c.function;
        set(6, 6, kGreen);
        // A one-point line draws its pixel only in the step past the end, so the function acts
        // once, as in pset.
        line_draw({6, 6}, {6, 6}, c.function, 13, kShapeLine, std::nullopt, kPenSolid);
        EXPECT_EQ(at(6, 6), c.result) << c.function;
    }
}

// Each pixel a figure touches is changed by XOR with a fixed colour, the dotted box's skipped
// border pixels taking the fill both times, so drawing everything twice gives every pixel back.
TEST_F(Graphics, XorTwiceRestoresThePicture) {
    line_draw({10, 10}, {20, 15}, kDrawCopy, 9, kShapeFilledBox, 9, kPenSolid);
    const auto before = runtime.window.image.bitmap;
    auto draw = [] {
        line_draw({5, 5}, {40, 30}, kDrawXor, 14, kShapeLine, std::nullopt, kPenSolid);
        line_draw({12, 0}, {30, 20}, kDrawXor, 14, kShapeFilledBox, 3, kPenDotted);
    };
    draw();
    // (5,5) was black before, so after XOR it holds colour 14's own value.
    EXPECT_EQ(at(5, 5), 0xC0C0C0);
    EXPECT_NE(runtime.window.image.bitmap, before);
    draw();
    EXPECT_EQ(runtime.window.image.bitmap, before);
}

// Halves round away from zero, so 2.5 gives 3 and 0.5 gives 1; (639,383) is the grid's last pixel.
TEST_F(Graphics, PointsRoundToTheNearestPixel) {
    struct Case {
        GraphicsPoint point;
        int x, y;
    };
    const Case cases[] = {{{3, 4}, 3, 4}, {{3.4f, 4.6f}, 3, 5}, {{2.5f, 0.5f}, 3, 1}, {{639, 383}, 639, 383}};
    for (const Case& c : cases) {
        cls();
        pset(c.point, 12, kDrawDefault);
        EXPECT_EQ(pixels_other_than(), (Points{{c.x, c.y}})) << c.point.x << "," << c.point.y;
        EXPECT_EQ(at(c.x, c.y), palette::kBackground[12]);
    }
}

TEST_F(Graphics, DrawingsAreClippedToTheGrid) {
    // Together with 640 and 384 just past the grid's edges, nothing is drawn.
    pset({-0.5f, 0}, 15, kDrawDefault);  // rounds to -1
    pset({640, 0}, 15, kDrawDefault);
    pset({0, 384}, 15, kDrawDefault);
    EXPECT_TRUE(pixels_other_than().empty());

    line_draw({630, 380}, {650, 390}, kDrawCopy, 9, kShapeFilledBox, 9, kPenSolid);
    // The box is cut to the grid's last column 639 and last row 383.
    EXPECT_EQ(pixels_other_than(), rectangle(630, 380, 639, 383));

    cls();
    // ±2e9 still fits a 32-bit integer, so there is no error: the line keeps row 5 and every edge
    // of the outline lies off the grid.
    line_draw({-2e9f, 5}, {2e9f, 5}, kDrawCopy, 15, kShapeLine, std::nullopt, kPenSolid);
    line_draw({-2e9f, -2e9f}, {2e9f, 2e9f}, kDrawCopy, 15, kShapeBox, std::nullopt, kPenSolid);
    EXPECT_EQ(pixels_other_than(), rectangle(0, 5, 639, 5));

    cls();
    line_draw({-2e9f, -2e9f}, {2e9f, 2e9f}, kDrawCopy, 9, kShapeFilledBox, std::nullopt, kPenSolid);
    EXPECT_TRUE(pixels_other_than(kGreen).empty());

    cls();
    // Here n = 20 and x = 0 is pixel i = 10, with row offset (2·10·10 + 20) / 40 = 5, so y = -5 +
    // 5 = 0; for x = 1, 240 / 40 = 6 gives y = 1.
    line_draw({-10, -5}, {10, 5}, kDrawCopy, 15, kShapeLine, std::nullopt, kPenSolid);
    // The part of the line on the grid, with the pixels the whole line has there.
    EXPECT_EQ(pixels_other_than(), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {9, 5}, {10, 5}}));
}

// Every check runs before the first pixel is plotted, so a failing call leaves the grid empty. 3e9
// is beyond the 32-bit range and NaN fails the range test as well, both error 6.
TEST_F(Graphics, BadArgumentsDrawNothing) {
    constexpr float kHuge = 3e9f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void()> draw;
        int error;
    };
    const Case cases[] = {
        {"colour 16", [] { line_draw({1, 1}, {5, 5}, kDrawCopy, 16, kShapeFilledBox, 9, kPenSolid); }, 5},
        {"colour -1", [] { line_draw({1, 1}, {5, 5}, kDrawCopy, -1, kShapeLine, std::nullopt, kPenSolid); }, 5},
        {"fill 16", [] { line_draw({1, 1}, {5, 5}, kDrawCopy, 9, kShapeFilledBox, 16, kPenSolid); }, 5},
        {"shape 3", [] { line_draw({1, 1}, {5, 5}, kDrawCopy, 9, 3, std::nullopt, kPenSolid); }, 5},
        {"function 6", [] { line_draw({1, 1}, {5, 5}, 6, 9, kShapeLine, std::nullopt, kPenSolid); }, 5},
        {"pen style 5", [] { line_draw({1, 1}, {5, 5}, kDrawCopy, 9, kShapeLine, std::nullopt, 5); }, 5},
        {"x beyond 32 bits", [=] { line_draw({1, 1}, {kHuge, 5}, kDrawCopy, 9, kShapeLine, std::nullopt, kPenSolid); }, 6},
        {"y below 32 bits", [=] { line_draw({1, -kHuge}, {5, 5}, kDrawCopy, 9, kShapeLine, std::nullopt, kPenSolid); }, 6},
        {"not a number", [=] { line_draw({nan, 1}, {5, 5}, kDrawCopy, 9, kShapeLine, std::nullopt, kPenSolid); }, 6},
        {"point colour 16", [] { pset({1, 1}, 16, kDrawDefault); }, 5},
        {"point function 7", [] { pset({1, 1}, 9, 7); }, 5},
        {"point beyond 32 bits", [=] { pset({kHuge, 1}, 9, kDrawDefault); }, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(c.draw), c.error) << c.what;
        EXPECT_TRUE(pixels_other_than().empty()) << c.what;
    }
}

// pset leaves the current point at (5,5); the line's first point is measured from there, its
// second from the first, and the line leaves (7,8) for the last pset.
TEST_F(Graphics, RelativePointsStartFromTheCurrentPoint) {
    pset({5, 5}, 15, kDrawDefault);
    line_draw({2, 0, true}, {0, 3, true}, kDrawCopy, 15, kShapeLine, std::nullopt, kPenSolid);  // (7,5)-(7,8)
    pset({1, 1, true}, 15, kDrawDefault);                                                       // (8,9)
    EXPECT_EQ(pixels_other_than(), (Points{{5, 5}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {8, 9}}));
}

// Each drawing raises the image's version; cls() fills the whole grid with the background set by
// color().
TEST_F(Graphics, DrawingMarksTheImageChangedAndClearingRemovesIt) {
    auto version = runtime.window.image.version;
    line_draw({10, 10}, {20, 15}, kDrawCopy, 9, kShapeFilledBox, 9, kPenSolid);
    EXPECT_GT(runtime.window.image.version, version);
    version = runtime.window.image.version;
    pset({30, 30}, 4, kDrawDefault);
    EXPECT_GT(runtime.window.image.version, version);

    color(std::nullopt, 2);
    cls();
    EXPECT_TRUE(pixels_other_than(palette::kBackground[2]).empty());
}

}  // namespace
}  // namespace quarn
