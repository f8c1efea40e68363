// The numeric model: rounding to integers, whole parts, single precision, and the
// floating-point checks that turn exceptions into runtime errors.
#pragma once

#include <cstdint>

namespace quarn {

// Half away from zero; error 6 when the result does not fit.
std::int16_t round_to_i16(double value);
std::int32_t round_to_i32(double value);
// Toward minus infinity; no error.
double int_floor(double value);
// Stored as single precision; error 6 when too large.
float to_single(double value);
// Raises the error for a pending floating-point exception (5 invalid, 11 division by
// zero, 6 overflow) and clears the flags; underflow and inexact are ignored.
void check_float();
// Integer division and remainder: operands rounded to 32 bits, error 11 for 0, the
// quotient truncated, the remainder with the sign of the dividend.
std::int32_t int_divide(double dividend, double divisor);
std::int32_t int_remainder(double dividend, double divisor);

}  // namespace quarn
