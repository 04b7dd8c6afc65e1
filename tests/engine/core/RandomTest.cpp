/*
 * Pins the random generator down in three ways: exact numbers for fixed seeds, limits that must
 * hold on every draw, and statistics over many draws. The seeds are constants, so the statistical
 * tests repeat exactly, and a new failure means that the number sequence or its mapping has
 * changed. All tests but one use RandomGenerator directly; the other compares the static Random
 * functions with a reference generator, calling both in the same order because each draw advances
 * the state.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/SceneHarness.h"

namespace engine {
namespace {

// Seeds whose first draw has all 24 used bits clear / set, so Value() gives exactly 0 / 1.
constexpr uint64_t kSeedFirstValueZero = 3054910;
// Both seeds depend on the exact algorithm and seeding. A change to either turns them into
// ordinary seeds, and the tests of exact range ends fail.
constexpr uint64_t kSeedFirstValueOne = 19333426;

// Takes the generator by reference and advances it, so a second call continues the sequence
// instead of repeating it.
std::vector<uint32_t> Draw(RandomGenerator& rng, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(rng.NextUInt());
    }
    return out;
}

// Pearson's statistic of `counts` against an even spread.
double ChiSquare(const std::vector<int>& counts) {
    double total = 0.0;
    for (int c : counts) {
        total += c;
    }
    // An even spread gives 0. For counts of 6 and 4 the expected count is 5 and the result is (1 +
    // 1) / 5 = 0.4. The counts must not be empty or all zero, or this divides by zero. The limits
    // used below belong to one degree of freedom fewer than there are buckets.
    const double expected = total / static_cast<double>(counts.size());
    double sum = 0.0;
    for (int c : counts) {
        sum += (c - expected) * (c - expected) / expected;
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Sequences

TEST(RandomGeneratorTest, MatchesXoshiro128StarStarSeededBySplitMix64) {
    // Worked out with the published reference algorithms, not this code: the numbers of a seed
    // must not change between builds, platforms or refactorings.
    RandomGenerator zero(0);
    EXPECT_EQ(Draw(zero, 4),
              (std::vector<uint32_t>{0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405}));
    RandomGenerator fortyTwo(42);
    EXPECT_EQ(Draw(fortyTwo, 4),
              (std::vector<uint32_t>{0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6}));
}

TEST(RandomGeneratorTest, SameSeedSameSequenceAndReseedingStartsOver) {
    RandomGenerator a(123456789);
    RandomGenerator b(123456789);
    const std::vector<uint32_t> first = Draw(a, 1000);
    EXPECT_EQ(first, Draw(b, 1000));
    // The generator has already moved on by 1000 draws, so seeding must replace its whole state
    // for the sequence to begin again.
    a.Seed(123456789);
    EXPECT_EQ(Draw(a, 1000), first);
}

TEST(RandomGeneratorTest, DifferentSeedsGiveDifferentSequences) {
    // Includes seeds that differ only in the upper 32 bits, and 0.
    const std::array<uint64_t, 6> seeds = {0, 1, 2, 1ull << 32, (1ull << 32) | 1, ~0ull};
    std::vector<std::vector<uint32_t>> sequences;
    for (uint64_t seed : seeds) {
        RandomGenerator rng(seed);
        sequences.push_back(Draw(rng, 8));
    }
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Starting at i + 1 compares each pair once and no sequence with itself.
        for (size_t j = i + 1; j < seeds.size(); ++j) {
            EXPECT_NE(sequences[i], sequences[j]) << "seeds " << seeds[i] << " and " << seeds[j];
        }
    }
    // An all-zero state would give zeros forever.
    EXPECT_NE(sequences[0], std::vector<uint32_t>(8, 0u));
}

TEST(RandomGeneratorTest, FacadeUsesTheRuntimesSeededGenerator) {
    testing::HarnessOptions options;
    options.loadSettings = false;
    options.seed = 77;
    testing::SceneHarness harness(std::move(options));
    RandomGenerator reference(77);
    // Holds only if building the harness has drawn nothing from the runtime's generator. From here
    // on, each call on one side needs its twin on the other, or the two sequences drift apart.
    EXPECT_EQ(Random::Value(), reference.Value());
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    // Reseeds in the middle of the sequence; the float draw that follows must match a reference
    // reseeded the same way.
    Random::InitState(5);
    reference.Seed(5);
    EXPECT_EQ(Random::Range(-1.0f, 1.0f), reference.Range(-1.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Floats

TEST(RandomGeneratorTest, ValueStaysInZeroToOneAndReachesBothEnds) {
    EXPECT_EQ(RandomGenerator(kSeedFirstValueZero).Value(), 0.0f);
    EXPECT_EQ(RandomGenerator(kSeedFirstValueOne).Value(), 1.0f);

    RandomGenerator rng(2024);
    // The extremes start at the opposite ends, so the first draw can replace both.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // With 200000 even draws the lowest is expected near 0.000005, so a bound of 0.0001 leaves
    // ample room.
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1.0f - 1e-4f);
}

TEST(RandomGeneratorTest, ValueIsRoughlyUniform) {
    RandomGenerator rng(99);
    std::vector<int> buckets(20, 0);
    for (int i = 0; i < 200000; ++i) {
        // Value() can be exactly 1, which would give index 20, one past the last bucket; the cap
        // counts it in bucket 19.
        buckets[std::min(19, static_cast<int>(rng.Value() * 20.0f))]++;
    }
    // 19 degrees of freedom: 43.8 is the 0.1% point; the seed fixes the outcome.
    EXPECT_LT(ChiSquare(buckets), 43.8);
}

struct FloatRangeCase {
    float min;
    float max;
};

// Ranges [min, max]; the last ones round past max, or short of it, with min + (max - min) * t.
const FloatRangeCase kFloatRanges[] = {
    {-2.5f, 4.0f},
    {0.1f, 0.3f},
    {1e-3f, 1e6f},
    {-1e6f, -1e-3f},
    {5.0f, 5.0f},
    {-0.452058911f, 2.57741809f},
    {-7.04679966f, 7.621243f},
    {-6.86641788f, -1.98111236f},
    {-8.60489464f, 8.98654079f},
    {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
};

TEST(RandomGeneratorTest, FloatRangeIncludesBothEndsExactly) {
    for (const FloatRangeCase& c : kFloatRanges) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
        // For the widest range max - min overflows float to infinity, and infinity times 0 is NaN,
        // so the plain formula would miss even the lower end.
        EXPECT_EQ(RandomGenerator(kSeedFirstValueZero).Range(c.min, c.max), c.min);
        EXPECT_EQ(RandomGenerator(kSeedFirstValueOne).Range(c.min, c.max), c.max);
    }
}

TEST(RandomGeneratorTest, FloatRangeStaysWithinRange) {
    RandomGenerator rng(7);
    for (const FloatRangeCase& c : kFloatRanges) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
        for (int i = 0; i < 20000; ++i) {
            const float v = rng.Range(c.min, c.max);
            // A NaN fails this too, since every ordered comparison with it is false.
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Integers

TEST(RandomGeneratorTest, IntRangeIsHalfOpenAndHitsEveryValue) {
    // min, max: a small positive, a negative, and a straddling range.
    const std::array<std::array<int, 2>, 3> ranges = {{{0, 6}, {-10, -5}, {-3, 3}}};
    RandomGenerator rng(11);
    for (const auto& [min, max] : ranges) {
        SCOPED_TRACE(::testing::Message() << "[" << min << ", " << max << ")");
        // One slot for each value: the range from -10 to -5 has five, and -10 lands in slot 0. The
        // two assertions in the loop end the test before a value out of range could index outside
        // the vector.
        std::vector<int> hits(static_cast<size_t>(max - min), 0);
        for (int i = 0; i < 10000; ++i) {
            const int v = rng.Range(min, max);
            ASSERT_GE(v, min);
            ASSERT_LT(v, max);
            hits[static_cast<size_t>(v - min)]++;
        }
        for (size_t k = 0; k < hits.size(); ++k) {
            // At most six values share 10000 draws, so each is expected over 1600 times; a count
            // of zero means the value cannot be reached.
            EXPECT_GT(hits[k], 0) << "value " << min + static_cast<int>(k) << " never drawn";
        }
    }
}

// A reversed range also gives min, so {5, 4} yields 5. From INT_MAX to INT_MIN the difference does
// not fit an int, so the order must be checked before subtracting. The last two cases hold one
// value, because max is excluded.
TEST(RandomGeneratorTest, IntRangeGivesMinWhenEmptyOrSingle) {
    // min, max
    const std::array<std::array<int, 2>, 6> cases = {{{5, 5},
                                                      {5, 4},
                                                      {-3, -7},
                                                      {INT_MAX, INT_MIN},
                                                      {INT_MIN, INT_MIN + 1},
                                                      {INT_MAX - 1, INT_MAX}}};
    RandomGenerator rng(3);
    for (const auto& [min, max] : cases) {
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(rng.Range(min, max), min) << "[" << min << ", " << max << ")";
        }
    }
}

TEST(RandomGeneratorTest, IntRangeCoversTheFullIntRangeWithoutOverflow) {
    RandomGenerator rng(5);
    int negatives = 0;
    int belowMinPlusQuarter = 0;
    int aboveMaxMinusQuarter = 0;
    constexpr int kDraws = 40000;
    for (int i = 0; i < kDraws; ++i) {
        // The span is 2^32 - 1, which fits uint32_t but not int.
        const int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negatives += v < 0;
        // INT_MIN / 2 halves the negative side, so a quarter of the draws should fall below it.
        // The comparison adds 0 or 1 to the count.
        belowMinPlusQuarter += v < INT_MIN / 2;
        aboveMaxMinusQuarter += v > INT_MAX / 2;
    }
    EXPECT_NEAR(negatives / double(kDraws), 0.5, 0.02);
    EXPECT_NEAR(belowMinPlusQuarter / double(kDraws), 0.25, 0.02);
    EXPECT_NEAR(aboveMaxMinusQuarter / double(kDraws), 0.25, 0.02);
}

TEST(RandomGeneratorTest, IntRangeIsRoughlyUniform) {
    RandomGenerator rng(2718);
    std::vector<int> counts(10, 0);
    for (int i = 0; i < 100000; ++i) {
        counts[static_cast<size_t>(rng.Range(0, 10))]++;
    }
    // 9 degrees of freedom: 27.9 is the 0.1% point.
    EXPECT_LT(ChiSquare(counts), 27.9);
}

TEST(RandomGeneratorTest, IntRangeHasNoBiasOnAWideSpan) {
    // A span of 3 * 2^30: reducing modulo the span would draw the lowest third twice as often,
    // and scaling without rejection would favour every third value 2 : 1 : 1.
    constexpr int64_t kThird = int64_t{1} << 30;
    constexpr int kMin = INT_MIN;
    // Computed in 64 bits as -2^31 + 3 * 2^30 = 2^30, which fits an int again.
    constexpr int kMax = static_cast<int>(kMin + 3 * kThird);
    RandomGenerator rng(31415);
    std::vector<int> thirds(3, 0);
    std::vector<int> residues(3, 0);
    for (int i = 0; i < 60000; ++i) {
        // Widened before the subtraction, since offsets reach 3 * 2^30 - 1, beyond INT_MAX.
        const int64_t offset = int64_t{rng.Range(kMin, kMax)} - kMin;
        ASSERT_GE(offset, 0);
        ASSERT_LT(offset, 3 * kThird);
        thirds[static_cast<size_t>(offset / kThird)]++;
        // The two tallies catch different faults: the thirds show a surplus of low values from a
        // modulo, the remainders show the uneven pattern left by plain scaling.
        residues[static_cast<size_t>(offset % 3)]++;
    }
    // 2 degrees of freedom: 13.8 is the 0.1% point.
    EXPECT_LT(ChiSquare(thirds), 13.8);
    EXPECT_LT(ChiSquare(residues), 13.8);
}

// ---------------------------------------------------------------------------------------------
// Points

TEST(RandomGeneratorTest, InsideUnitCircleIsWithinTheDiscAndUniform) {
    RandomGenerator rng(8);
    constexpr int kDraws = 100000;
    int insideHalf = 0;
    std::vector<int> quadrants(4, 0);
    for (int i = 0; i < kDraws; ++i) {
        const Vector2 p = rng.InsideUnitCircle();
        // The small allowance covers float rounding for points on the rim.
        ASSERT_LE(p.SqrMagnitude(), 1.0f + 1e-6f);
        insideHalf += p.SqrMagnitude() < 0.25f;
        // A negative x adds 1 and a negative y adds 2, so (-0.3, -0.2) counts in quadrant 3.
        quadrants[static_cast<size_t>((p.x < 0.0f ? 1 : 0) + (p.y < 0.0f ? 2 : 0))]++;
    }
    // Uniform over the area: a quarter of the points within radius 0.5 (not half, as a
    // uniform radius would give).
    EXPECT_NEAR(insideHalf / double(kDraws), 0.25, 0.01);
    EXPECT_LT(ChiSquare(quadrants), 16.3);  // 3 degrees of freedom, 0.1% point
}

TEST(RandomGeneratorTest, SpherePointsAreOnOrInsideTheBallAndUniform) {
    RandomGenerator rng(9);
    constexpr int kDraws = 100000;
    int insideHalf = 0;
    int upperHalf = 0;
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 on = rng.OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        // By symmetry half of the surface points should have a positive z.
        upperHalf += on.z > 0.0f;
        const Vector3 in = rng.InsideUnitSphere();
        ASSERT_LE(in.Magnitude(), 1.0f + 1e-5f);
        // Volume grows with the cube of the radius, so the share is 0.5 * 0.5 * 0.5 = 0.125; a
        // uniform radius would put half of the points here.
        insideHalf += in.Magnitude() < 0.5f;
    }
    EXPECT_NEAR(upperHalf / double(kDraws), 0.5, 0.01);
    // An eighth of the volume lies within radius 0.5.
    EXPECT_NEAR(insideHalf / double(kDraws), 0.125, 0.01);
}

}  // namespace
}  // namespace engine
