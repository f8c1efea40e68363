// The numeric model: rounding to integers, whole parts, single precision, the
// floating-point checks, and integer division and remainder.
#include "runtime/core/numbers.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "runtime/core/errors.h"

namespace quarn {
namespace {

constexpr std::uint32_t kInfoRoundI16 = 0x1281;
constexpr std::uint32_t kInfoRoundI32 = 0x1282;
constexpr std::uint32_t kInfoToSingle = 0x1283;
constexpr std::uint32_t kInfoInvalid = 0x1284;
constexpr std::uint32_t kInfoDivideByZero = 0x1285;
constexpr std::uint32_t kInfoOverflow = 0x1286;
constexpr std::uint32_t kInfoDivisor = 0x1287;
constexpr std::uint32_t kInfoQuotient = 0x128A;

// Half away from zero. std::round is exact, where adding 0.5 in double precision would
// carry 0.49999999999999994 up to 1.
template <typename Int>
Int round_to(double value, std::uint32_t info) {
    check_float();  // the value may be the result of an operation that failed (0/0 is error 5)
    const double r = std::round(value);
    if (!(r >= std::numeric_limits<Int>::min() && r <= std::numeric_limits<Int>::max())) {
        raise_error(ErrorNumber::Overflow, info);
        return 0;
    }
    return static_cast<Int>(r);
}

}  // namespace

std::int16_t round_to_i16(double value) { return round_to<std::int16_t>(value, kInfoRoundI16); }
std::int32_t round_to_i32(double value) { return round_to<std::int32_t>(value, kInfoRoundI32); }

double int_floor(double value) { return std::floor(value); }

float to_single(double value) {
    check_float();
    // Rounded to the nearest single; only what rounds beyond the largest single overflows.
    const float single = static_cast<float>(value);
    if (std::isinf(single)) {
#ifndef __wasm__
        std::feclearexcept(FE_OVERFLOW | FE_INEXACT);
#endif
        raise_error(ErrorNumber::Overflow, kInfoToSingle);
        return 0.0f;
    }
    return single;
}

void raise_pending_float_error() {
#if defined(__x86_64__) || defined(_M_X64)
    const unsigned status = _mm_getcsr();
    const bool invalid = status & _MM_EXCEPT_INVALID, zero = status & _MM_EXCEPT_DIV_ZERO;
    const bool overflow = status & _MM_EXCEPT_OVERFLOW;
#elif defined(__wasm__)
    // WebAssembly keeps no floating-point exception flags.
    const bool invalid = false, zero = false, overflow = false;
#else
    const int status = std::fetestexcept(FE_ALL_EXCEPT);
    const bool invalid = status & FE_INVALID, zero = status & FE_DIVBYZERO, overflow = status & FE_OVERFLOW;
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
    if (invalid) raise_error(ErrorNumber::BadArgument, kInfoInvalid);
    else if (zero) raise_error(ErrorNumber::DivisionByZero, kInfoDivideByZero);
    else if (overflow) raise_error(ErrorNumber::Overflow, kInfoOverflow);
}

std::int32_t int_divide(double dividend, double divisor) {
    const std::int32_t a = round_to_i32(dividend);
    const std::int32_t b = round_to_i32(divisor);
    if (b == 0) {
        raise_error(ErrorNumber::DivisionByZero, kInfoDivisor);
        return 0;
    }
    // The one quotient beyond 32 bits: -2147483648 / -1.
    if (b == -1 && a == std::numeric_limits<std::int32_t>::min()) {
        raise_error(ErrorNumber::Overflow, kInfoQuotient);
        return 0;
    }
    return a / b;
}

std::int32_t int_remainder(double dividend, double divisor) {
    const std::int32_t a = round_to_i32(dividend);
    const std::int32_t b = round_to_i32(divisor);
    if (b == 0) {
        raise_error(ErrorNumber::DivisionByZero, kInfoDivisor);
        return 0;
    }
    if (b == -1) return 0;  // also -2147483648 rem -1, whose quotient overflows
    return a % b;
}

}  // namespace quarn
