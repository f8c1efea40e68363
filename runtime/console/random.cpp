// Random numbers: the program's one linear congruential generator and its seed.
#include "runtime/console/random.h"

#include <cstring>

#include "runtime/core/runtime.h"

namespace quarn {
namespace {

constexpr std::uint32_t kMultiplier = 0x7AB34155;  // 2058568021
constexpr std::uint32_t kIncrement = 0x4C19ABE3;   // 1276750819

// The same bits as another type (std::bit_cast, which the browser build's library lacks).
template <class To, class From>
To same_bits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// One step of the generator, modulo 2^32.
std::uint32_t next(std::uint32_t seed) { return seed * kMultiplier + kIncrement; }

}  // namespace

float rnd(float x) {
    std::uint32_t& seed = rt().random_seed;
    const auto bits = same_bits<std::uint32_t>(x);
    if (bits & 0x8000'0000u) {
        seed = next((bits << 16) | (bits >> 16));
    } else if (bits != 0) {
        seed = next(seed);
    }
    while ((seed >> 9) == 0) seed = next(seed);
    // The top 23 bits as the mantissa of a number in [1, 2), minus 1: exactly m / 2^23.
    return same_bits<float>(0x3F80'0000u | (seed >> 9)) - 1.0f;
}

void randomize(std::int32_t n) { rt().random_seed ^= static_cast<std::uint32_t>(n); }

}  // namespace quarn
