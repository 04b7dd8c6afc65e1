/*
 * Pins down the scalar helpers of Mathf: clamping, interpolation, stepping, wrapping, angles,
 * damping and rounding. Many tests walk a local table of inputs and expected results, with a trace
 * naming the row that failed. Exact equality is used where a result must land on a limit or
 * target, and a tolerance where wrapping or blending may round. The SmoothDamp tests work
 * differently: they pass the velocity by reference and feed it back in, because a step depends on
 * what the previous one left there.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(Mathf, ClampKeepsValuesInsideTheRange) {
    // value, lo, hi, expected
    const float cases[][4] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {0, 0, 10, 0}, {10, 0, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(Mathf::Clamp(c[0], c[1], c[2]), c[3]);
    }
    // These literals are ints, unlike the float table above.
    EXPECT_EQ(Mathf::Clamp(-3, 0, 5), 0);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp(4, 0, 5), 4);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
}

TEST(Mathf, LerpClampsTAndLerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, 0.25f), 12.5f);
    // A descending range works the same way: 20 + (10 - 20) * 0.25 = 17.5.
    EXPECT_FLOAT_EQ(Mathf::Lerp(20, 10, 0.25f), 17.5f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1.0f), 10.0f);
    // Without the clamp the line simply continues: 10 + 10 * 1.5 = 25, and 10 - 10 = 0.
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, -1.0f), 0.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForAnEmptyRange) {
    // a, b, value, expected
    const float cases[][4] = {
        {10, 20, 15, 0.5f}, {20, 10, 15, 0.5f}, {20, 10, 12, 0.8f}, {10, 20, 25, 1.0f},
        {10, 20, 5, 0.0f},  {5, 5, 5, 0.0f},    {5, 5, 100, 0.0f},
    };
    // A descending range gives (12 - 20) / (10 - 20) = 0.8. With equal ends that division would be
    // by zero, so the answer is fixed at 0, even for a value of 100.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c[0], c[1], c[2]), c[3]);
    }
}

TEST(Mathf, MoveTowardsStepsByAtMostMaxDeltaAndLandsExactly) {
    // current, target, maxDelta, expected
    const float cases[][4] = {
        {0, 10, 3, 3},   {10, 0, 3, 7},   {0, 10, 10, 10},
        {0, 10, 25, 10}, {-2, -5, 1, -3}, {4, 4, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " -> " << c[1] << " by " << c[2]);
        // Compared exactly because a step that reaches or passes the target must return the target
        // itself; code that loops until the two are equal depends on it.
        EXPECT_EQ(Mathf::MoveTowards(c[0], c[1], c[2]), c[3]);
    }
}

TEST(Mathf, ApproximatelyUsesARelativeToleranceWithATinyFloorNearZero) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Relative: 0.5 apart is close at a million but not at one.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    // The two checks at a million bracket the tolerance there between 0.5 and 2.
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    // Near zero only a few of the smallest floats count as equal, as in Unity.
    EXPECT_TRUE(Mathf::Approximately(0.0f, std::numeric_limits<float>::denorm_min()));
    // A tolerance scaled by the operands shrinks with them, so 1e-9 stays distinct from zero
    // however small the gap looks.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-9f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-5f));
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive; a test of the sign bit would
    // answer -1.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-20f), -1.0f);
}

TEST(Mathf, RepeatWrapsIntoTheHalfOpenRange) {
    // value, length, expected
    const float cases[][3] = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0},
        {0, 360, 0},    {2.5f, 1, 0.5f}, {-0.25f, 1, 0.75f},
    };
    // Negative input wraps upward: -10 becomes 350, where std::fmod would return -10. An exact
    // multiple such as 720 gives 0, not the length.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " mod " << c[1]);
        EXPECT_NEAR(Mathf::Repeat(c[0], c[1]), c[2], 1e-4f);
    }
    // Just below zero the exact answer rounds to `length`, which is outside the range; an index
    // built from the result would then run one past the end.
    for (float length : {1.0f, 4.0f, 360.0f}) {
        SCOPED_TRACE(length);
        // Floats just below 1 are about 6e-8 apart, and further apart below 4 and 360, so adding
        // the length to -1e-8 yields the length itself.
        const float r = Mathf::Repeat(-1e-8f, length);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, length);
    }
}

TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    // value, expected for length 2
    const float cases[][2] = {
        {0, 0}, {0.5f, 0.5f}, {2, 2}, {3, 1}, {4, 0}, {5.5f, 1.5f}, {-1, 1},
    };
    // With length 2 the pattern repeats after 4: 5.5 wraps to 1.5 on the way up, while -1 wraps to
    // 3, which is on the way down and reflects to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_NEAR(Mathf::PingPong(c[0], 2.0f), c[1], 1e-5f);
    }
}

TEST(Mathf, DeltaAngleIsTheShortestSignedDifference) {
    // current, target, expected in (-180, 180]
    const float cases[][3] = {
        {0, 90, 90},   {350, 10, 20}, {10, 350, -20}, {0, 180, 180},  {0, -180, 180},
        {180, 0, 180}, {0, 540, 180}, {720, 30, 30},  {-90, 90, 180}, {45, 44, -1},
    };
    // From 10 to 350 the raw difference is 340, and 340 - 360 = -20 is shorter. A half turn could
    // go either way and is reported as +180, also for a target of -180.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " -> " << c[1]);
        EXPECT_NEAR(Mathf::DeltaAngle(c[0], c[1]), c[2], 1e-4f);
    }
}

TEST(Mathf, LerpAngleGoesTheShortWayAndClampsT) {
    // Halfway from 350 to 10 is 0 (or 360), not 180.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, Mathf::LerpAngle(350.0f, 10.0f, 0.5f)), 0.0f, 1e-4f);
    // The short way from 10 to 350 is -20 degrees, and a quarter of that leads to 5.
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, -1.0f), 0.0f, 1e-4f);
}

TEST(Mathf, MoveTowardsAngleTurnsTheShortWayWithoutOvershooting) {
    // current, target, maxDelta, expected (same angle modulo 360)
    const float cases[][4] = {
        {350, 10, 5, 355}, {10, 350, 5, 5}, {350, 10, 30, 10}, {0, 90, 90, 90}, {0, 270, 45, 315},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " -> " << c[1] << " by " << c[2]);
        const float r = Mathf::MoveTowardsAngle(c[0], c[1], c[2]);
        // The result may be a full turn away from the listed angle, for example 370 instead of 10,
        // so the two are compared through DeltaAngle. The raw value is printed for that reason.
        EXPECT_NEAR(Mathf::DeltaAngle(c[3], r), 0.0f, 1e-4f) << r;
    }
}

// Fixed frame rate so the spring's path is reproducible.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Mathf, SmoothDampConvergesWithoutOvershooting) {
    for (float target : {10.0f, -10.0f}) {
        SCOPED_TRACE(target);
        float current = 0.0f;
        float velocity = 0.0f;
        float previousGap = std::fabs(target);
        // 180 frames are three seconds, ten times the smoothing time of 0.3, which leaves ample
        // time to settle.
        for (int frame = 0; frame < 180; ++frame) {
            current = Mathf::SmoothDamp(current, target, velocity, 0.3f, kFrame);
            const float gap = target - current;
            // The gap keeps the sign of the target as long as the value has not crossed it, so one
            // product covers both the rising and the falling run.
            ASSERT_GE(gap * target, 0.0f) << "passed the target at frame " << frame;
            ASSERT_LE(std::fabs(gap), previousGap) << "moved away at frame " << frame;
            previousGap = std::fabs(gap);
        }
        EXPECT_NEAR(current, target, 0.01f);
    }
}

TEST(Mathf, SmoothDampStopsOnTheTargetWhenItWouldPassIt) {
    // current, target, incoming velocity: fast enough that one frame would carry it past.
    const float cases[][3] = {{0.9f, 1.0f, 100.0f}, {1.1f, 1.0f, -100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // At speed 100 one frame covers about 1.67 units, but the target is 0.1 away. The velocity
        // must be cleared too, or the next frame would carry the value past after all.
        float velocity = c[2];
        EXPECT_EQ(Mathf::SmoothDamp(c[0], c[1], velocity, 0.1f, kFrame), c[1]);
        EXPECT_EQ(velocity, 0.0f);
    }
}

TEST(Mathf, SmoothDampRespectsMaxSpeed) {
    float current = 0.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        current = Mathf::SmoothDamp(current, 1000.0f, velocity, 0.5f, kFrame, 5.0f);
    }
    // One second at 5 units per second; without the limit it would be far along the 1000 units.
    EXPECT_LE(current, 5.0f + 1e-3f);
    // The upper limit alone would also accept a value that hardly moves.
    EXPECT_GT(current, 3.0f);
}

TEST(Mathf, SmoothStepEasesAndClamps) {
    // t = 0.25: 3t^2 - 2t^3 = 0.1875 - 0.03125 = 0.15625
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // The clamp has to come before the cubic: t = 2 would give 12 - 16 = -4 and a result of -6.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, -1.0f), 2.0f);
}

TEST(Mathf, RoundingToInt) {
    // value, round (halves to even), floor, ceil
    const struct {
        float v;
        int round, floor, ceil;
    } cases[] = {
        {0.5f, 0, 0, 1},     {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3}, {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3}, {2.6f, 3, 2, 3},
        {-2.6f, -3, -3, -2}, {3.0f, 3, 3, 3},
    };
    // The negative rows tell floor from a plain cast: -2.6 must go down to -3, where truncation
    // gives -2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil);
    }
}

}  // namespace
}  // namespace engine
