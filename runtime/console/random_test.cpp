// Random numbers: the sequence from the start seed, repeating and reseeding draws, randomize.
#include "runtime/console/random.h"

#include <bit>

#include "tests/support/runtime_fixture.h"

namespace quarn {
namespace {

using testing::RuntimeTest;

class Random : public RuntimeTest {};

constexpr float kScale = 1.0f / 8388608.0f;  // 2^-23

TEST_F(Random, SequenceFromTheStartSeed) {
    // seed(k+1) = seed(k) x 2058568021 + 1276750819 mod 2^32, number = (seed >> 9) / 2^23:
    //   204        -> 421224627103 mod 2^32 = 0x12F1BB9F, 0x12F1BB9F >> 9 = 620765
    //   0x12F1BB9F -> 0xED2D56AE, >> 9 = 7771819
    //   0xED2D56AE -> 0x16D3A1A9, >> 9 = 747984
    //   0x16D3A1A9 -> 0x2F954200, >> 9 = 1559201
    for (std::uint32_t m : {620765u, 7771819u, 747984u, 1559201u}) EXPECT_EQ(rnd(1.0f), static_cast<float>(m) * kScale);
    EXPECT_EQ(runtime.random_seed, 0x2F954200u);
}

TEST_F(Random, ZeroRepeatsTheLastNumber) {
    float first = rnd(1.0f);
    EXPECT_EQ(rnd(0.0f), first);
    EXPECT_EQ(rnd(0.0f), first);
    EXPECT_NE(rnd(1.0f), first);
}

TEST_F(Random, ZeroOnTheStartSeedStepsPastADrawOfZero) {
    // 204 >> 9 is 0, which is never returned: the generator steps on to the first number.
    EXPECT_EQ(rnd(0.0f), 620765.0f * kScale);
}

TEST_F(Random, NegativeArgumentReseedsFromItsBits) {
    // -1.0 is 0xBF800000; halves exchanged 0x0000BF80, one step: 0x6378C163, >> 9 = 3259488.
    const float expected = 3259488.0f * kScale;
    EXPECT_EQ(rnd(-1.0f), expected);
    rnd(1.0f);
    randomize(12345);
    rnd(1.0f);
    EXPECT_EQ(rnd(-1.0f), expected);
    // -0.0 has the sign bit: 0x00008000, one step: 0xECC42BE3, >> 9 = 7758357.
    EXPECT_EQ(rnd(-0.0f), 7758357.0f * kScale);
}

TEST_F(Random, DrawOfZeroStepsAgain) {
    // 0xCFA3DA30 exchanged is 0xDA30CFA3, whose step is the seed 2: a draw of 0.
    // The next step 0x7AB34155 x 2 + 0x4C19ABE3 = 0x41802E8D gives 2146327.
    EXPECT_EQ(rnd(std::bit_cast<float>(0xCFA3DA30u)), 2146327.0f * kScale);
}

TEST_F(Random, RandomizeMixesIntoTheSeed) {
    float first = rnd(1.0f);
    runtime.random_seed = 204;
    randomize(0);
    EXPECT_EQ(rnd(1.0f), first);
    runtime.random_seed = 204;
    randomize(1);
    // 205 x 2058568021 + 1276750819 mod 2^32 = 0x8DA4FCF4, >> 9 = 4641406.
    EXPECT_EQ(rnd(1.0f), 4641406.0f * kScale);
}

TEST_F(Random, NumbersLieStrictlyBetweenZeroAndOne) {
    for (int i = 0; i < 100000; ++i) {
        float r = rnd(1.0f);
        ASSERT_GT(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

}  // namespace
}  // namespace quarn
