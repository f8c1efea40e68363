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
// Raises the error for a floating-point exception that the program's arithmetic left
// pending (5 invalid, 11 division by zero, 6 overflow) and clears the flags; underflow and
// inexact are ignored. Costs one look at the flags when nothing is pending.
void check_float();
// Drops the exception flags that the runtime's own arithmetic left, so that they are not
// taken for the program's.
void drop_float_flags();
// Integer division and remainder: operands rounded to 32 bits, error 11 for 0, the
// quotient truncated, the remainder with the sign of the dividend.
std::int32_t int_divide(double dividend, double divisor);
std::int32_t int_remainder(double dividend, double divisor);

// The runtime's own work between two checks of the program's arithmetic (reading and
// writing numbers, the platform's drawing, sound and waits): what the program left pending
// is raised first, as the check after its operation would have, and what the work itself
// leaves is dropped when it ends.
class RuntimeArithmetic {
public:
    RuntimeArithmetic() { check_float(); }
    ~RuntimeArithmetic() { drop_float_flags(); }
    RuntimeArithmetic(const RuntimeArithmetic&) = delete;
    RuntimeArithmetic& operator=(const RuntimeArithmetic&) = delete;
};

}  // namespace quarn
