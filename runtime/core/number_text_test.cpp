// The text forms of numbers and reading numbers from text.
#include "runtime/core/number_text.h"

#include <cfloat>
#include <cmath>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

// One row of the format table. Values written with an f suffix are floats widened to double, so in
// the Double class they print the float's binary value, as 0.1f gives " .100000001490116".
struct FormatCase {
    double value;
    NumberClass number_class;
    SignMode sign;
    const char* expected;
};

// Short aliases keep each table row on one line.
constexpr auto S = NumberClass::Single;
constexpr auto I = NumberClass::Integer;
constexpr auto D = NumberClass::Double;
constexpr auto Blank = SignMode::Blank;
constexpr auto Neg = SignMode::NegativeOnly;
constexpr auto Plus = SignMode::Always;

// Rounding to the class's digits decides the form: 999999.5f rounds to 1000000 at six digits and
// so takes the exponent form "1E+06". 9.999995e-07f rounds up to .000001 and stays fixed, while
// the next float below it stays in exponent form. Double exponents show three digits, as "D+015".
TEST(NumberFormat, Forms) {
    const FormatCase cases[] = {
        // zero and the sign modes
        {0.0f, S, Blank, " 0"},
        {-0.0f, S, Blank, " 0"},
        {0.0f, S, Neg, "0"},
        {0.0f, S, Plus, "0"},
        {5.0f, S, Blank, " 5"},
        {5.0f, S, Neg, "5"},
        {5.0f, S, Plus, "+5"},
        {-5.0f, S, Plus, "-5"},
        {-2.5f, S, Blank, "-2.5"},
        // fixed form, no 0 before the point
        {-0.25f, S, Blank, "-.25"},
        {0.5f, S, Neg, ".5"},
        {0.05f, S, Neg, ".05"},
        {0.1f + 0.2f, S, Blank, " .3"},
        {0.000001f, S, Neg, ".000001"},
        {0.012f, S, Neg, ".012"},
        {0.1234567f, S, Neg, ".123457"},
        {12.5f, S, Neg, "12.5"},
        {100.0f, S, Neg, "100"},
        {999999.0f, S, Blank, " 999999"},
        {123456.7f, S, Neg, "123457"},
        // a first dropped digit of 5 rounds up, even on an exact half
        {123456.5f, S, Neg, "123457"},
        {999999.5f, S, Neg, "1E+06"},
        {9.999995e-07f, S, Neg, ".000001"},
        {std::nextafter(9.999995e-07f, 0.0f), S, Neg, "9.99999E-07"},
        // exponent form
        {1000000.0f, S, Blank, " 1E+06"},
        {0.0000015f, S, Neg, "1.5E-06"},
        {0.01234567f, S, Neg, "1.23457E-02"},
        {-1.5e-10f, S, Blank, "-1.5E-10"},
        {1e38f, S, Neg, "1E+38"},
        {FLT_MAX, S, Neg, "3.40282E+38"},
        {-1e-38f, S, Neg, "-1E-38"},
        {1e-45f, S, Neg, "1.4013E-45"},
        {1e300, S, Neg, "1E+300"},
        // the 15-digit classes
        {1000000, I, Neg, "1000000"},
        {2147483647, I, Blank, " 2147483647"},
        {-32768, I, Blank, "-32768"},
        {123456789012345.0, D, Neg, "123456789012345"},
        {1e15, D, Neg, "1D+015"},
        {1234567890123465.0, D, Neg, "1.23456789012347D+015"},
        {1e100, D, Neg, "1D+100"},
        {DBL_MAX, D, Neg, "1.79769313486232D+308"},
        {4.9406564584124654e-324, D, Neg, "4.94065645841247D-324"},
        {0.1 + 0.2, D, Blank, " .3"},
        {1.5e-16, D, Blank, " 1.5D-016"},
        {1e-5, D, Neg, ".00001"},
        {1.0 / 3.0, D, Neg, ".333333333333333"},
        {0.1f, D, Blank, " .100000001490116"},
        {0.1f, S, Blank, " .1"},
    };
    // The enum is cast to int because an enum class cannot be streamed into the failure message.
    for (const FormatCase& c : cases)
        EXPECT_EQ(format_number(c.value, c.number_class, c.sign), c.expected)
            << "value " << c.value << " class " << static_cast<int>(c.number_class);
}

// The file form of a single matches the NegativeOnly sign mode: a positive value or zero gets no
// leading blank.
TEST(NumberFormat, FileFormHasNoLeadingBlank) {
    EXPECT_EQ(write_form(5.0f), "5");
    EXPECT_EQ(write_form(-2.5f), "-2.5");
    EXPECT_EQ(write_form(0.0f), "0");
}

// One text to read and its expected value. 0 stands for every text with no number.
struct ParseCase {
    const char* text;
    double expected;
};

// Only a space counts as a blank, so "\t5" reads as 0. A sign before &H also gives 0. &H8000 wraps
// to -32768 because it fits in 16 bits, while &H10000 needs 17 bits and reads as 65536.
TEST(NumberParse, Texts) {
    const ParseCase cases[] = {
        // no number: 0
        {"", 0}, {" ", 0}, {"   ", 0}, {"#", 0}, {"+", 0}, {"-", 0}, {".", 0}, {"-.", 0}, {"-.x", 0},
        {"+-5", 0}, {"x5", 0}, {"\t5", 0}, {"&H", 0}, {"&HG", 0}, {"&O8", 0}, {"&X1", 0}, {"-&H1", 0},
        {"&H 1", 0},
        // decimal numbers
        {" 12", 12}, {"-.5", -0.5}, {"+.5", 0.5}, {"3 4", 3}, {"12 34", 12}, {"   -7  ", -7}, {"7#", 7},
        {"00012", 12}, {"5.", 5}, {".5.", 0.5}, {"1.2.3", 1.2}, {"0.0", 0},
        // exponents: E, e, D, d, with a sign; a letter without digits ends the number
        {"1E3", 1000}, {"1.5e-2", 0.015}, {"2D2", 200}, {"2d+2", 200}, {"1E", 1}, {"1E+", 1},
        {"1E 5", 1}, {"1E-400", 0},
        // &H and &O constants
        {"&H1F", 31}, {"&h1f", 31}, {"&H1G", 1}, {"&O17", 15}, {"&o17", 15}, {"&O78", 7}, {"&H0001", 1},
        {"&H7FFF", 32767}, {"&H8000", -32768}, {"&HFFFF", -1}, {"&O177777", -1}, {"&H10000", 65536},
        {"&H7FFFFFFF", 2147483647}, {"&HFFFFFFFF", -1}, {"&H000000000001", 1},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parse_number_text(c.text), c.expected) << "text \"" << c.text << '"';
}

// Every possible byte is tried alone, so that no character such as '&', '.' or a sign yields
// anything but 0 on its own.
TEST(NumberParse, OneByteIsItsDigitOrZero) {
    for (int b = 0; b < 256; ++b) {
        // The buffer has no terminator. The string_view carries the length 1, so the reader must
        // stop at its end.
        const char text[1] = {static_cast<char>(b)};
        const double expected = b >= '0' && b <= '9' ? b - '0' : 0;
        EXPECT_EQ(parse_number_text(std::string_view(text, 1)), expected) << "byte " << b;
    }
}

// Digit runs longer than double precision must read exactly. For example, "1" with 400 zeros and
// then E-400 gives exactly 1, so the reading must not overflow or round before the exponent is
// applied.
TEST(NumberParse, LongDigitRunsReadExactly) {
    EXPECT_EQ(parse_number_text("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(parse_number_text("1" + std::string(400, '0') + "E-400"), 1);
    EXPECT_EQ(parse_number_text("." + std::string(400, '0') + "1E400"), 0.1);
}

// The fixture provides error_of, which catches a raised runtime error and returns its number.
class NumberParseErrors : public RuntimeTest {};

TEST_F(NumberParseErrors, BeyondTheRangeIsOverflow) {
    // &H100000000 needs 33 bits, and &O40000000000 is 2^32, one past the 32-bit limit. Both are
    // error 6, like the decimal texts beyond the double range.
    const std::string texts[] = {"1E400", "-1D309", "1" + std::string(400, '0'), "&H100000000", "&O40000000000"};
    for (const std::string& text : texts) EXPECT_EQ(error_of([&] { parse_number_text(text); }), 6) << text;
}

}  // namespace
}  // namespace quarn
