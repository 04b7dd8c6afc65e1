#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Hermite basis at s = 1/2:  h00 = 1/2, h10 = 1/8, h01 = 1/2, h11 = -1/8.
// Hermite basis at s = 1/4:  h00 = 27/32, h10 = 9/64, h01 = 5/32, h11 = -3/64.
// value = h00 * v0 + h10 * dt * out0 + h01 * v1 + h11 * dt * in1.

TEST(AnimationCurve, EvaluatesTheCubicHermiteSegment) {
    // (0, 1) leaving with slope 2, (2, 3) arriving with slope -1; dt = 2.
    const AnimationCurve curve{Keyframe(0, 1, 0, 2), Keyframe(2, 3, -1, 0)};
    // time, expected
    const float cases[][2] = {
        {0, 1},
        // 1/2 * 1 + 1/8 * 2 * 2 + 1/2 * 3 + (-1/8) * 2 * (-1) = 0.5 + 0.5 + 1.5 + 0.25
        {1, 2.75f},
        // 27/32 * 1 + 9/64 * 4 + 5/32 * 3 + (-3/64) * (-2) = (27 + 18 + 15 + 3) / 32
        {0.5f, 63.0f / 32.0f},
        {2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_NEAR(curve.Evaluate(c[0]), c[1], 1e-5f);
    }
}

TEST(AnimationCurve, TangentsOnlyAffectTheSideTheyBelongTo) {
    // The middle key's in tangent shapes the first segment, its out tangent the second.
    const AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 1, 4, -4), Keyframe(2, 0)};
    // First segment at s = 1/2: 1/2 * 1 + (-1/8) * 1 * 4 = 0.
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.0f, 1e-5f);
    // Second segment at s = 1/2: 1/2 * 1 + 1/8 * 1 * (-4) = 0.
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.0f, 1e-5f);
    // At s = 1/4 of the second: 27/32 + 9/64 * (-4) = 27/32 - 18/32.
    EXPECT_NEAR(curve.Evaluate(1.25f), 9.0f / 32.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, 1e-6f);
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideItsKeys) {
    const AnimationCurve curve{Keyframe(1, 5, 0, 3), Keyframe(4, -2, 3, 0)};
    EXPECT_EQ(curve.Evaluate(-100), 5.0f);
    EXPECT_EQ(curve.Evaluate(0.999f), 5.0f);
    EXPECT_EQ(curve.Evaluate(4.001f), -2.0f);
    EXPECT_EQ(curve.Evaluate(1e6f), -2.0f);

    EXPECT_EQ(AnimationCurve().Evaluate(3), 0.0f);
    const AnimationCurve single{Keyframe(2, 7, 1, 1)};
    EXPECT_EQ(single.Evaluate(0), 7.0f);
    EXPECT_EQ(single.Evaluate(5), 7.0f);
}

TEST(AnimationCurve, InfiniteTangentStepsAtTheNextKey) {
    // out tangent of the first key, in tangent of the second key
    const float cases[][2] = {{kInf, 0}, {0, kInf}, {-kInf, 0}, {0, -kInf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << ", " << c[1]);
        const AnimationCurve curve{Keyframe(0, 1, 0, c[0]), Keyframe(1, 5, c[1], 0),
                                   Keyframe(2, 9)};
        EXPECT_EQ(curve.Evaluate(0.5f), 1.0f);
        EXPECT_EQ(curve.Evaluate(0.999f), 1.0f);
        EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
        // The following segment is unaffected: 1/2 * 5 + 1/2 * 9 with flat tangents.
        EXPECT_NEAR(curve.Evaluate(1.5f), 7.0f, 1e-5f);
    }
}

TEST(AnimationCurve, SmoothGivesInteriorKeysTheNeighbourSlopeAndFlatEnds) {
    const AnimationCurve curve = AnimationCurve::Smooth({{0, 0}, {1, 2}, {3, 2}, {4, 6}});
    const std::vector<Keyframe>& k = curve.Keys();
    ASSERT_EQ(k.size(), 4u);
    EXPECT_EQ(k[0], Keyframe(0, 0, 0, 0));
    // (2 - 0) / (3 - 0) and (6 - 2) / (4 - 1)
    EXPECT_FLOAT_EQ(k[1].inTangent, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(k[1].outTangent, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(k[2].inTangent, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(k[2].outTangent, 4.0f / 3.0f);
    EXPECT_EQ(k[3], Keyframe(4, 6, 0, 0));
    // First segment at s = 1/2: 1/2 * 2 + (-1/8) * 1 * 2/3 = 1 - 1/12.
    EXPECT_NEAR(curve.Evaluate(0.5f), 11.0f / 12.0f, 1e-5f);
    // Second, dt = 2, at s = 1/2: 1/2 * 2 + 1/8 * 2 * 2/3 + 1/2 * 2 + (-1/8) * 2 * 4/3 = 2 - 1/6.
    EXPECT_NEAR(curve.Evaluate(2.0f), 2.0f - 1.0f / 6.0f, 1e-5f);
}

TEST(AnimationCurve, SmoothSortsItsPoints) {
    const AnimationCurve sorted = AnimationCurve::Smooth({{0, 0}, {1, 2}, {3, 2}});
    const AnimationCurve shuffled = AnimationCurve::Smooth({{3, 2}, {0, 0}, {1, 2}});
    EXPECT_EQ(shuffled, sorted);
    const std::vector<std::pair<float, float>> points{{3, 2}, {1, 2}, {0, 0}};
    EXPECT_EQ(AnimationCurve::Smooth(points), sorted);
}

TEST(AnimationCurve, LinearIsAStraightLine) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 0);
    for (float t : {1.0f, 1.25f, 1.5f, 2.0f, 2.9f, 3.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(curve.Evaluate(t), 10.0f - 5.0f * (t - 1.0f), 1e-5f);
    }
    EXPECT_EQ(curve.Evaluate(0), 10.0f);
    EXPECT_EQ(curve.Evaluate(5), 0.0f);
    // Zero duration must not divide by zero.
    const AnimationCurve instant = AnimationCurve::Linear(2, 1, 2, 4);
    EXPECT_EQ(instant.Evaluate(1), 1.0f);
    EXPECT_EQ(instant.Evaluate(3), 4.0f);
}

TEST(AnimationCurve, EaseInOutStartsAndEndsFlat) {
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 2, 10);
    // Flat tangents leave 10 * h01: at s = 1/4 that is 10 * 5/32.
    EXPECT_NEAR(curve.Evaluate(0.5f), 50.0f / 32.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 10.0f - 50.0f / 32.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(0.5f), Mathf::SmoothStep(0, 10, 0.25f), 1e-5f);
    // Flat at the ends: a tiny step changes the value by much less than a linear ramp would.
    EXPECT_LT(curve.Evaluate(0.01f), 0.01f * 5.0f * 0.1f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve{Keyframe(2, 20), Keyframe(0, 0), Keyframe(1, 10)};
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[2].time, 2.0f);
    EXPECT_EQ(curve.LastKeyTime(), 2.0f);

    // key time, expected index
    const float adds[][2] = {{1.5f, 2}, {-1, 0}, {5, 5}, {0.5f, 2}};
    for (const auto& a : adds) {
        SCOPED_TRACE(a[0]);
        EXPECT_EQ(curve.AddKey(Keyframe(a[0], 99)), static_cast<int>(a[1]));
    }
    const std::vector<float> times{-1, 0, 0.5f, 1, 1.5f, 2, 5};
    ASSERT_EQ(curve.Length(), static_cast<int>(times.size()));
    for (int i = 0; i < curve.Length(); ++i) {
        EXPECT_EQ(curve.Keys()[i].time, times[i]) << i;
    }
    EXPECT_EQ(curve.LastKeyTime(), 5.0f);
    EXPECT_EQ(AnimationCurve().LastKeyTime(), 0.0f);
}

TEST(AnimationCurve, KeyAddedAtAnExistingTimeMakesAJump) {
    // A second key at t = 1 goes after the first; evaluating at 1 reads the later one.
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 0);
    curve.AddKey(Keyframe(1, 3));
    EXPECT_EQ(curve.AddKey(Keyframe(1, 8)), 2);
    EXPECT_EQ(curve.Keys()[1].value, 3.0f);
    EXPECT_EQ(curve.Keys()[2].value, 8.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 8.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.5f, 1e-5f);  // 1/2 * 3 with flat tangents
    EXPECT_NEAR(curve.Evaluate(1.5f), 4.0f, 1e-5f);  // 1/2 * 8
}

TEST(AnimationCurve, SetKeysSortsAndReplaces) {
    AnimationCurve curve{Keyframe(0, 1)};
    curve.SetKeys({Keyframe(3, 30), Keyframe(1, 10)});
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0], Keyframe(1, 10));
    EXPECT_EQ(curve.Evaluate(0), 10.0f);
    EXPECT_EQ(curve.LastKeyTime(), 3.0f);
}

}  // namespace
}  // namespace engine
