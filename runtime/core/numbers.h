// The numeric model: rounding to integers, whole parts, single precision, and the
// floating-point checks that turn exceptions into runtime errors.
#pragma once

#include <cfenv>
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace quarn {

// Whether an invalid operation, a division by zero or an overflow is pending. The
// statement frame asks before every statement, so on x86-64, where the program's
// single-precision arithmetic runs in SSE, this reads the SSE status register inline
// instead of calling into the maths library (which also reads the x87 unit that this
// arithmetic never uses).
inline bool float_exception_pending() {
#if defined(__x86_64__) || defined(_M_X64)
    return (_mm_getcsr() & (_MM_EXCEPT_INVALID | _MM_EXCEPT_DIV_ZERO | _MM_EXCEPT_OVERFLOW)) != 0;
#elif defined(__wasm__)
    // WebAssembly keeps no floating-point exception flags: none is ever pending there.
    return false;
#else
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
#endif
}

// Half away from zero; error 6 when the result does not fit.
std::int16_t round_to_i16(double value);
std::int32_t round_to_i32(double value);
// Toward minus infinity; no error.
double int_floor(double value);
// Stored as single precision; error 6 when too large.
float to_single(double value);
// The error of the pending exception: 5 for an invalid operation, else 11 for a division
// by zero, else 6 for an overflow; the flags are cleared.
void raise_pending_float_error();
// Raises the error for a floating-point exception that the program's arithmetic left
// pending; underflow and inexact are ignored. Costs one look at the flags when nothing is
// pending.
inline void check_float() {
    if (float_exception_pending()) raise_pending_float_error();
}
// Drops the exception flags that the runtime's own arithmetic left, so that they are not
// taken for the program's.
inline void drop_float_flags() {
    if (float_exception_pending()) std::feclearexcept(FE_ALL_EXCEPT);
}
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
