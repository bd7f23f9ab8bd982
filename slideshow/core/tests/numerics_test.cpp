/*
 * Pins the numeric helpers to exact results: the random sequence for known seeds, MulDiv's
 * rounding and failure value, and the rounding of DRound and DTrunc. The random tests work on one
 * process-wide seed, which RandSeedScope sets and puts back at the end of its block, whereas
 * SetRandSeed outside a scope leaves its value behind. TRandomGen holds its own seed but must
 * yield the same numbers.
 */
#include <gtest/gtest.h>

#include "slideshow/core/numerics.h"

using namespace slidora;

TEST(Random, SequenceFromKnownSeeds) {
    RandSeedScope scope(0);
    const int expected[] = {0, 3, 86, 20, 27};
    for (int e : expected) EXPECT_EQ(Random(100), e);
    // Checking the full seed catches a wrong generator state that small scaled results could hide.
    EXPECT_EQ(RandSeed(), 1172187917u);

    SetRandSeed(12345);
    for (int e : {385, 289, 79, 553}) EXPECT_EQ(Random(1000), e);
}

TEST(Random, ZeroRangeGivesZeroButAdvances) {
    RandSeedScope scope(7);
    // A zero range still uses up one step, so the draws after it keep their place in the sequence.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandSeed(), NextSeed(7));
}

TEST(Random, SaveSetRestoreAndPrivateGeneratorShareTheSequence) {
    SetRandSeed(99);
    const std::uint32_t before = RandSeed();
    int a[20];
    {
        RandSeedScope scope(0xDEADBEEF);
        for (int& v : a) v = Random(176);
    }
    EXPECT_EQ(RandSeed(), before);  // restored

    TRandomGen gen(0xDEADBEEF);
    for (int v : a) EXPECT_EQ(gen.Random(176), v);
    EXPECT_EQ(RandSeed(), before);  // the private generator leaves the process-wide seed alone
    for (int i = 0; i < 1000; ++i) {
        const int v = gen.Random(3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
    }
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailures) {
    // A result of -1 is ambiguous: it marks failure, but -1 * 1 / 2 also gives it.
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {11, 50, 100, 6},    // 5.5 -> 6
        {-11, 50, 100, -6},  // -5.5 -> -6
        {11, -50, 100, -6},
        {11, 50, -100, -6},
        {-11, -50, -100, -6},
        {10, 50, 100, 5},
        {1, 1, 3, 0},      // 0.33
        {2, 1, 3, 1},      // 0.67
        {-1, 1, 2, -1},    // -0.5
        {256, 1, 100, 3},  // 2.56
        {256, 50, 100, 128},
        {1920, 99, 100, 1901},  // 1900.8
        {5, 7, 0, -1},          // c = 0
        {0, 7, 0, -1},
        {2147483647, 2, 1, -1},          // does not fit
        {2147483647, 2, 2, 2147483647},  // 64-bit intermediate
        {-2147483647 - 1, 1, 1, -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

TEST(Rounding, RoundHalvesToEvenTruncTowardZero) {
    // Unlike MulDiv, ties go to the even neighbour: 1.5 and 2.5 both give 2.
    EXPECT_EQ(DRound(0.5), 0);
    EXPECT_EQ(DRound(1.5), 2);
    EXPECT_EQ(DRound(2.5), 2);
    EXPECT_EQ(DRound(-0.5), 0);
    EXPECT_EQ(DRound(-1.5), -2);
    EXPECT_EQ(DRound(-2.5), -2);
    EXPECT_EQ(DRound(2.4999), 2);
    EXPECT_EQ(DRound(-2.6), -3);
    EXPECT_EQ(DTrunc(-2.9), -2);
    EXPECT_EQ(DTrunc(2.9), 2);
}
