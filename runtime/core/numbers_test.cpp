// The numeric model: rounding, whole parts, single precision, floating-point checks,
// integer division and remainder.
#include "runtime/core/numbers.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <limits>

#include "runtime/statements.h"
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

}  // namespace

// The program's variables: globals, as the game's are, that the compiler cannot fold.
float zero = 0, one = 1, big = 3e38f, tiny = 1e-30f, result = 0;
unsigned line = 0;

namespace {

// Arithmetic as the program does it: single-precision variables in a step. An exception
// becomes its error at the next step (or as its result reaches the runtime), with the line
// of the step that raised it; underflow and inexact results run on.
class ProgramArithmetic : public RuntimeTest {
protected:
    void SetUp() override {
        zero = 0;
        one = 1;
        big = 3e38f;
        tiny = 1e-30f;
    }
    // Runs `body` as a program routine; returns the error number, 0 when it ran through.
    int run(void (*body)()) {
        line = 0;
        return error_of([&] {
            body();
            step();
        });
    }
};

TEST_F(ProgramArithmetic, ExceptionsBecomeErrorsWithTheLineOfTheirStep) {
    struct Case {
        const char* what;
        void (*body)();
        int error;
    };
    const Case cases[] = {
        {"1 / 0", [] { step(); line = __LINE__; result = one / zero; }, 11},
        {"0 / 0", [] { step(); line = __LINE__; result = zero / zero; }, 5},
        {"overflow", [] { step(); line = __LINE__; result = big * 10; }, 6},
        {"overflow into infinity, then 0 times it", [] { step(); line = __LINE__; result = big * big * zero; }, 5},
        {"overflow and division by zero", [] { step(); line = __LINE__; result = big * 10 + one / zero; }, 11},
        {"underflow", [] { step(); result = tiny * tiny; }, 0},
        {"inexact", [] { step(); result = one / 3; }, 0},
        {"integer division by 0", [] { step(); line = __LINE__; result = int_div(7, zero); }, 11},
        {"remainder by 0.4, which rounds to 0", [] { step(); line = __LINE__; result = mod(7, 0.4f); }, 11},
        {"integer division beyond 32 bits", [] { step(); line = __LINE__; result = int_div(3e9f, one); }, 6},
        {"remainder of a divisor beyond 32 bits", [] { step(); line = __LINE__; result = mod(one, 3e9f); }, 6},
        {"quotient beyond 32 bits", [] { step(); line = __LINE__; result = int_div(-2147483648.0f, -one); }, 6},
        {"the result handed to print", [] { step(); line = __LINE__; print(one / zero); }, 11},
        {"the result handed to locate", [] { step(); line = __LINE__; locate(zero / zero, 1); }, 5},
        {"the result handed to str", [] { step(); line = __LINE__; Str s; s = str(big * 10); }, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.body), c.error) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(caught.line, line) << c.what;
        }
        EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << c.what;
    }
}

TEST_F(ProgramArithmetic, TheLastStepOfASubroutineRaisesWithItsOwnLine) {
    set_line(10);
    const int error = error_of([] {
        call_sub([] {
            step(); line = __LINE__; result = one / zero;
        });
    });
    EXPECT_EQ(error, 11);
    EXPECT_EQ(caught.line, line);
    EXPECT_EQ(runtime.frame.subroutine_count, 1);  // the trap finds the call still open
}

TEST_F(ProgramArithmetic, IntegerDivisionTruncatesWithTheRemainderSignOfTheDividend) {
    struct Case {
        float dividend, divisor, quotient, remainder;
    };
    const Case cases[] = {
        {7, 2, 3, 1},
        {-7, 3, -2, -1},
        {7, -3, -2, 1},
        {-7, -3, 2, -1},
        {6, 3, 2, 0},
        {7.5f, 2.4f, 4, 0},  // operands rounded first: 8 and 2
        {-2147483648.0f, 1, -2147483648.0f, 0},
        {-2147483648.0f, 2, -1073741824.0f, 0},
        {2147483520.0f, -1, -2147483520.0f, 0},
    };
    static float a, b, q, r;
    for (const Case& c : cases) {
        a = c.dividend;
        b = c.divisor;
        step(); q = int_div(a, b);
        step(); r = mod(a, b);
        step();
        EXPECT_EQ(q, c.quotient) << a << " div " << b;
        EXPECT_EQ(r, c.remainder) << a << " mod " << b;
    }
    // The quotient 2147483648 does not fit 32 bits; the remainder 0 does.
    a = -2147483648.0f;
    b = -1;
    EXPECT_EQ(error_of([] { step(); q = int_div(a, b); }), 6);
    step(); r = mod(a, b);
    EXPECT_EQ(r, 0);
}

// A platform whose libraries leave exception flags behind, as drawing and sound libraries may.
struct NoisyPlatform : testing::FakePlatform {
    static void divide_by_zero() {
        volatile double z = 0;
        volatile double r = 1 / z;
        (void)r;
    }
    std::optional<platform::Event> poll_event() override {
        divide_by_zero();
        return FakePlatform::poll_event();
    }
    void present(const platform::ScreenImage& image, bool full) override {
        divide_by_zero();
        FakePlatform::present(image, full);
    }
    platform::SoundResult sound_command(const std::string& command) override {
        divide_by_zero();
        return FakePlatform::sound_command(command);
    }
};

TEST(RuntimeArithmetic, WhatTheRuntimesOwnWorkLeavesIsNoErrorOfTheProgram) {
    NoisyPlatform platform;
    Runtime runtime(platform);
    RuntimeScope scope(runtime);
    create_window(runtime.window);
    float handle = 0, value = 0;
    Str command;
    EXPECT_NO_THROW({
        for (int i = 0; i < 12; ++i) step();  // two pumps, each presenting
        step(); sound_open(handle);
        step(); command = "play data\\se01.wav";
        step(); sound_command(handle, command);
        step(); wait_ticks(1);
        step(); value = val("1E-400");  // too small for a double: read as 0
        step(); value = val("12");
        step();
    });
    EXPECT_EQ(value, 12);
    EXPECT_EQ(runtime.errors.number, 0);
}

}  // namespace
}  // namespace quarn
