// The numeric model: rounding, whole parts, single precision, floating-point checks,
// integer division and remainder.
#include "runtime/core/numbers.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Rounding : public RuntimeTest {};

struct RoundCase {
    double value;
    int expected;  // the rounded value, or the error number when `error` is set
    bool error = false;
};

TEST_F(Rounding, To16BitsHalfAwayFromZero) {
    const RoundCase cases[] = {
        {2.5, 3},          {-2.5, -3},        {2.4999, 2},        {0.5, 1},         {-0.5, -1},
        {0.49999999999999994, 0},             {-0.49999999999999994, 0},            {0, 0},
        {32767.4, 32767},  {-32768.4, -32768}, {32767.5, 6, true}, {-32768.5, 6, true},
        {1e10, 6, true},   {kNaN, 6, true},   {kInf, 6, true},
    };
    for (const RoundCase& c : cases) {
        if (c.error) {
            EXPECT_EQ(error_of([&] { round_to_i16(c.value); }), c.expected) << c.value;
        } else {
            EXPECT_EQ(round_to_i16(c.value), c.expected) << c.value;
        }
    }
}

TEST_F(Rounding, To32Bits) {
    const RoundCase cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {32767.5, 32768},
        {2147483647.4, 2147483647},
        {-2147483648.4, std::numeric_limits<std::int32_t>::min()},
        {2147483647.5, 6, true},
        {-2147483648.5, 6, true},
        {-kInf, 6, true},
    };
    for (const RoundCase& c : cases) {
        if (c.error) {
            EXPECT_EQ(error_of([&] { round_to_i32(c.value); }), c.expected) << c.value;
        } else {
            EXPECT_EQ(round_to_i32(c.value), c.expected) << c.value;
        }
    }
}

TEST(RoundingDown, FloorTowardMinusInfinity) {
    EXPECT_EQ(int_floor(-2.5), -3);
    EXPECT_EQ(int_floor(2.9), 2);
    EXPECT_EQ(int_floor(-0.1), -1);
    EXPECT_EQ(int_floor(7), 7);
}

class ToSingleRange : public RuntimeTest {};

TEST_F(ToSingleRange, RoundsOrOverflows) {
    EXPECT_EQ(to_single(0.1), 0.1f);
    EXPECT_EQ(to_single(1e38), 1e38f);
    EXPECT_EQ(to_single(-static_cast<double>(FLT_MAX)), -FLT_MAX);
    // Above the largest single but nearer to it than to the next power of two.
    EXPECT_EQ(to_single(std::nextafter(static_cast<double>(FLT_MAX), kInf)), FLT_MAX);
    for (double too_large : {1e39, -1e39, 1e300, kInf})
        EXPECT_EQ(error_of([&] { to_single(too_large); }), 6) << too_large;
}

class CheckFloat : public RuntimeTest {
protected:
    void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(CheckFloat, PendingFlagBecomesItsErrorAndIsCleared) {
    struct Case {
        int flags;
        int error;
    };
    const Case cases[] = {
        {0, 0},
        {FE_INVALID, 5},
        {FE_DIVBYZERO, 11},
        {FE_OVERFLOW, 6},
        {FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW, 5},
        {FE_DIVBYZERO | FE_OVERFLOW, 11},
        {FE_OVERFLOW | FE_INEXACT, 6},
        {FE_UNDERFLOW | FE_INEXACT, 0},
    };
    for (const Case& c : cases) {
        std::feraiseexcept(c.flags);
        EXPECT_EQ(error_of([] { check_float(); }), c.error) << "flags " << c.flags;
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "flags " << c.flags;
    }
}

TEST_F(CheckFloat, RealOperations) {
    volatile double zero = 0;
    volatile double big = 1e308;
    volatile float big_single = FLT_MAX;
    volatile double sink;
    volatile float single_sink;
    sink = zero / zero;
    EXPECT_EQ(error_of([] { check_float(); }), 5);
    sink = 1 / zero;
    EXPECT_EQ(error_of([] { check_float(); }), 11);
    sink = big * 10;
    EXPECT_EQ(error_of([] { check_float(); }), 6);
    single_sink = big_single * 2.0f;
    EXPECT_EQ(error_of([] { check_float(); }), 6);
    sink = 1e-300 * (big - big + 1e-300);
    EXPECT_EQ(error_of([] { check_float(); }), 0);
    (void)sink;
    (void)single_sink;
}

class IntegerDivision : public RuntimeTest {};

TEST_F(IntegerDivision, TruncatesWithTheRemainderSignOfTheDividend) {
    struct Case {
        double dividend, divisor;
        std::int32_t quotient, remainder;
    };
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {7, 2, 3, 1},
        {-7, 3, -2, -1},
        {7, -3, -2, 1},
        {-7, -3, 2, -1},
        {6, 3, 2, 0},
        {7.5, 2.4, 4, 0},  // operands rounded first: 8 and 2
        {kMin, 1, std::numeric_limits<std::int32_t>::min(), 0},
        {kMin, 2, -1073741824, 0},
        {2147483647, -1, -2147483647, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int_divide(c.dividend, c.divisor), c.quotient) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(int_remainder(c.dividend, c.divisor), c.remainder) << c.dividend << " rem " << c.divisor;
    }
}

TEST_F(IntegerDivision, Errors) {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(error_of([] { int_divide(5, 0); }), 11);
    EXPECT_EQ(error_of([] { int_remainder(5, 0); }), 11);
    EXPECT_EQ(error_of([] { int_divide(5, 0.4); }), 11);  // rounds to 0
    EXPECT_EQ(error_of([] { int_divide(3e9, 1); }), 6);
    EXPECT_EQ(error_of([] { int_remainder(1, 3e9); }), 6);
    // The quotient 2147483648 does not fit; the remainder 0 does.
    EXPECT_EQ(error_of([&] { int_divide(kMin, -1); }), 6);
    EXPECT_EQ(int_remainder(kMin, -1), 0);
}

}  // namespace
}  // namespace quarn
