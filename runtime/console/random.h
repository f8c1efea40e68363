// Random numbers: the program's one linear congruential generator and its seed.
#pragma once

#include <cstdint>

namespace quarn {

// The seed lives in the runtime record (Runtime::random_seed) and starts at 204 every run.

// A number r with 0 < r < 1, a multiple of 2^-23. By the bits of `x`: +0.0 repeats the
// last number; a negative x (-0.0 included) first reseeds from its bit pattern, so the
// same x always gives the same number; a positive x gives the next number.
float rnd(float x);

// Mixes `n` into the seed (0 leaves it unchanged).
void randomize(std::int32_t n);

}  // namespace quarn
