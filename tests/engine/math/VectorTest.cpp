/*
 * Checks Vector3 and Vector2 against results small enough to work out by hand, and ties the sign
 * of Vector3 angles to Quaternion rotation. The tests share no objects, only the frame length used
 * by the SmoothDamp cases, so they can run in any order. Results that pass through a square root,
 * a division or trigonometry are mostly compared with a tolerance, through Near, EXPECT_NEAR or
 * EXPECT_FLOAT_EQ, and the rest with EXPECT_EQ. Degenerate input gets its own cases: zero vectors,
 * a zero normal, and steps or blend factors beyond their range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MathTestSupport.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
namespace {

using testing::Near;

TEST(Vector3, AxesFormTheLeftHandedBasis) {
    // x right, y up, z forward: right x up is forward, as with Unity.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    // The remaining cyclic pairs. Swapping the operands of any of them would flip the sign of the
    // result.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    // By components: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
    EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
    EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
    EXPECT_EQ(-Vector3::Right(), Vector3::Left());
    EXPECT_EQ(-Vector3::Up(), Vector3::Down());
}

TEST(Vector3, ElementAccessAndArithmetic) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    v[1] = 7.0f;
    EXPECT_EQ(v, Vector3(1, 7, 3));
    v += {1, 1, 1};
    v *= 2.0f;
    // (1, 7, 3) plus ones is (2, 8, 4), doubled (4, 16, 8). Small integers and powers of two have
    // exact float results, so no tolerance is needed here or in the two lines below.
    EXPECT_EQ(v, Vector3(4, 16, 8));
    EXPECT_EQ(v / 4.0f, Vector3(1, 4, 2));
    EXPECT_EQ(0.5f * v, Vector3(2, 8, 4));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
    EXPECT_EQ(Vector3::Max({1, 5, -2}, {3, 0, -1}), Vector3(3, 5, -1));
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector2(1, 2), 3), Vector3(1, 2, 3));
}

TEST(Vector3, MagnitudeAndDistance) {
    // 4 + 9 + 36 = 49, whose root is 7. The two points in the distance check differ by the same
    // (2, 3, 6).
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).Magnitude(), 7.0f);
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).SqrMagnitude(), 49.0f);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {3, 4, 7}), 7.0f);
}

TEST(Vector3, NormalizedIsUnitLengthOrZeroBelowTheThreshold) {
    EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    // This and the next line bracket the cutoff: a length of 2e-5 still normalizes, while (5e-6,
    // 5e-6, 0), about 7.1e-6 long, gives zero. Callers may therefore get a zero vector back and
    // must not count on unit length.
    EXPECT_TRUE(Near(Vector3(2e-5f, 0, 0).Normalized(), Vector3::Right()));
    EXPECT_EQ(Vector3(5e-6f, 5e-6f, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    Vector3 v{0, -8, 0};
    v.Normalize();
    EXPECT_EQ(v, Vector3::Down());
}

TEST(Vector3, AngleIsUnsignedInDegrees) {
    // from, to, expected degrees
    const struct {
        Vector3 from, to;
        float degrees;
    } cases[] = {
        {Vector3::Right(), Vector3::Up(), 90}, {Vector3::Right(), Vector3::Left(), 180},
        {Vector3::Right(), {1, 1, 0}, 45},     {{3, 0, 0}, {0, 0, -0.5f}, 90},
        {{1, 0, 0}, {-1, 1.7320508f, 0}, 120}, {{2, 2, 2}, {1, 1, 1}, 0},
        {Vector3::Zero(), Vector3::Up(), 0},
    };
    // The 120 degree row: the dot product is -1 and the lengths are 1 and 2, so the cosine is
    // -0.5. A zero vector has no direction, and the expected answer is 0 rather than NaN.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " " + ::testing::PrintToString(c.to));
        // The tolerance is wide because an arc cosine is steep near 1: a rounding error of 6e-8 in
        // the cosine already amounts to about 0.02 degrees. Both orders are checked, since an
        // unsigned angle must be symmetric.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 2e-2f);
        EXPECT_NEAR(Vector3::Angle(c.to, c.from), c.degrees, 2e-2f);
    }
}

TEST(Vector3, SignedAngleIsPositiveForTurnsThatQuaternionsCallPositive) {
    // Cross(Forward, Right) is Up, so the turn counts as positive about Up. Reversing either the
    // turn or the axis reverses the sign.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f,
                1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90.0f,
                1e-4f);
    // Turning `from` by the signed angle about the axis must land on `to`.
    const Vector3 from{1, 0, 2};
    // Two targets lie on each side of `from`: the up component of the cross product is -7, 5, -1
    // and 3 in turn. The second is a quarter turn, as its dot product with `from` is 0.
    const Vector3 targets[] = {{-3, 0, 1}, {2, 0, -1}, {-1, 0, -1}, {4, 0, 5}};
    for (Vector3 to : targets) {
        SCOPED_TRACE(::testing::PrintToString(to));
        const float a = Vector3::SignedAngle(from, to, Vector3::Up());
        // A rotation keeps length, and the targets differ in length from `from`, so only the unit
        // directions can be compared.
        const Vector3 turned = Quaternion::AngleAxis(a, Vector3::Up()) * from.Normalized();
        EXPECT_TRUE(Near(turned, to.Normalized(), 1e-4f));
    }
}

TEST(Vector3, ProjectAndProjectOnPlaneSplitAVector) {
    const Vector3 v{3, 4, 5};
    // The normal's length must not matter.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
    // A normal pointing the other way gives the same projection: dot = -2, |n|^2 = 0.25, so -8 *
    // (0, -0.5, 0) = (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, {0, -0.5f, 0}), {0, 4, 0}));
    // Onto the diagonal (1,1,0): dot = 7, |n|^2 = 2, so 3.5 * (1,1,0).
    EXPECT_TRUE(Near(Vector3::Project(v, {1, 1, 0}), {3.5f, 3.5f, 0}));
    // What is left of v after its projection: (3, 4, 5) - (3.5, 3.5, 0). The next line confirms
    // that this remainder is perpendicular to the normal.
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {1, 1, 0}), {-0.5f, 0.5f, 5}));
    EXPECT_NEAR(Vector3::Dot(Vector3::ProjectOnPlane(v, {1, 1, 0}), {1, 1, 0}), 0.0f, 1e-5f);
    // A zero normal would mean dividing by |n|^2 = 0. Expected instead are a zero projection and
    // an unchanged vector, which still add up to v.
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Zero()), v);
}

TEST(Vector3, ReflectMirrorsAboutTheNormal) {
    // With v - 2 * dot(v, n) * n the dot product is -1, so 2 * Up is added to (1, -1, 0).
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Reflect({0, 0, 5}, Vector3::Back()), Vector3(0, 0, -5));
    // Along a slanted wall the tangential part is kept and the normal part flips.
    const Vector3 n = Vector3(1, 1, 0).Normalized();
    // Here the dot product is -0.7071, so 2 * 0.7071 * 0.7071 = 1 is added to both x and y,
    // turning (-1, 0, 0) into (0, 1, 0).
    EXPECT_TRUE(Near(Vector3::Reflect({-1, 0, 0}, n), {0, 1, 0}));
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    const Vector3 from{1, 2, 3};
    const Vector3 to{1, 2, 13};
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 4), {1, 2, 7}));
    // The gap is exactly 10, so this is the boundary where the step just reaches the target.
    EXPECT_EQ(Vector3::MoveTowards(from, to, 10), to);
    EXPECT_EQ(Vector3::MoveTowards(from, to, 100), to);
    // With no distance left there is no direction to step in; the result must be the target and
    // not a 0 / 0.
    EXPECT_EQ(Vector3::MoveTowards(to, to, 1), to);
    // Off axis, the step has exactly the allowed length.
    const Vector3 step = Vector3::MoveTowards(Vector3::Zero(), {3, 4, 12}, 6.5f);
    // (3, 4, 12) is 13 long, so a step of 6.5 goes exactly halfway.
    EXPECT_FLOAT_EQ(step.Magnitude(), 6.5f);
    EXPECT_TRUE(Near(step, {1.5f, 2, 6}));
}

TEST(Vector3, ClampMagnitudeShortensOnlyLongVectors) {
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 5), Vector3(0, 3, 4));
    // Shorter than the limit, though its squared length is not.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 4}, 6), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::ClampMagnitude({1, 1, 0}, 5), Vector3(1, 1, 0));
    // A limit of zero has to yield the zero vector.
    EXPECT_EQ(Vector3::ClampMagnitude({1, 1, 0}, 0), Vector3::Zero());
}

TEST(Vector3, LerpClampsTAndLerpUnclampedDoesNot) {
    const Vector3 a{0, 10, -2};
    const Vector3 b{4, 20, 2};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(1, 12.5f, -1));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // a + 2 * (4, 10, 4) runs as far beyond b as b is from a.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(8, 30, 6));
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, -0.5f), Vector3(-2, 5, -4));
}

constexpr float kFrame = 1.0f / 60.0f;

TEST(Vector3, SmoothDampConvergesWithoutOvershooting) {
    const Vector3 target{10, -4, 3};
    Vector3 current{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    // Fixed at the start, so that the dot product in the loop turns negative as soon as current
    // has gone past the target along the line of travel.
    const Vector3 direction = (target - current).Normalized();
    float previousGap = Vector3::Distance(current, target);
    for (int frame = 0; frame < 180; ++frame) {
        // velocity is passed by reference and carries the motion from one call to the next, so it
        // has to outlive the loop body. 180 frames are 3 seconds, ten times the smoothing time.
        current = Vector3::SmoothDamp(current, target, velocity, 0.3f, kFrame);
        const float gap = Vector3::Distance(current, target);
        ASSERT_GE(Vector3::Dot(target - current, direction), 0.0f) << "passed at frame " << frame;
        ASSERT_LE(gap, previousGap) << "moved away at frame " << frame;
        previousGap = gap;
    }
    EXPECT_TRUE(Near(current, target, 0.01f));
}

TEST(Vector3, SmoothDampStopsOnTheTargetWhenItWouldPassIt) {
    // At 200 units per second a frame covers about 3.3 units, far more than the 0.1 left to go.
    Vector3 velocity{0, 0, 200};
    const Vector3 r = Vector3::SmoothDamp({0, 0, 9.9f}, {0, 0, 10}, velocity, 0.1f, kFrame);
    EXPECT_EQ(r, Vector3(0, 0, 10));
    // The velocity has to be cleared too, or the next call would start with the old speed and
    // leave the target again.
    EXPECT_EQ(velocity, Vector3::Zero());
}

TEST(Vector3, SmoothDampMaxSpeedLimitsTheWholeVectorNotEachAxis) {
    Vector3 current{0, 0, 0};
    Vector3 velocity{0, 0, 0};
    for (int frame = 0; frame < 60; ++frame) {
        current = Vector3::SmoothDamp(current, {1000, 1000, 0}, velocity, 0.5f, kFrame, 5.0f);
    }
    // A per-axis limit would let it cover 5 * sqrt(2) in one second.
    EXPECT_LE(current.Magnitude(), 5.0f + 1e-3f);
    // The lower bound shows that the limit slows the motion without stalling it; the target is
    // about 1414 units away, so there is no braking near the end.
    EXPECT_GT(current.Magnitude(), 3.0f);
    EXPECT_NEAR(current.x, current.y, 1e-3f);
}

TEST(Vector2, BasicsAndNormalizeThreshold) {
    Vector2 v{3, 4};
    EXPECT_EQ(v[0], 3.0f);
    EXPECT_EQ(v[1], 4.0f);
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
    EXPECT_EQ(Vector2::Dot({1, 2}, {3, -4}), -5.0f);
    EXPECT_EQ(Vector2::Scale({1, 2}, {3, -4}), Vector2(3, -8));
    EXPECT_FLOAT_EQ(Vector2::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_TRUE(Near(v.Normalized(), {0.6f, 0.8f}));
    // The same bracket as for Vector3: 1e-6 collapses to zero and 2e-5 still normalizes.
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
    EXPECT_TRUE(Near(Vector2(0, -2e-5f).Normalized(), Vector2::Down()));
}

TEST(Vector2, AnglesAreCounterClockwisePositive) {
    // from, to, unsigned, signed
    const struct {
        Vector2 from, to;
        float angle, signedAngle;
    } cases[] = {
        {Vector2::Right(), Vector2::Up(), 90, 90},
        {Vector2::Up(), Vector2::Right(), 90, -90},
        {Vector2::Right(), {-1, -1}, 135, -135},
        {Vector2::Right(), Vector2::Left(), 180, 180},
        {{2, 0}, {5, 0}, 0, 0},
        {Vector2::Zero(), Vector2::Up(), 0, 0},
    };
    // For Right to (-1, -1) the 2D cross product 1 * -1 - 0 * -1 is negative, hence -135. For
    // exact opposites it is zero, and the expected sign is then positive: 180, not -180.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " " + ::testing::PrintToString(c.to));
        EXPECT_NEAR(Vector2::Angle(c.from, c.to), c.angle, 2e-2f);
        EXPECT_NEAR(Vector2::SignedAngle(c.from, c.to), c.signedAngle, 2e-2f);
    }
}

TEST(Vector2, MoveTowardsLerpAndClampMagnitude) {
    // (6, 8) is 10 long, so a step or a limit of 5 gives half of it.
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {6, 8}, 5), {3, 4}));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {6, 8}, 50), Vector2(6, 8));
    EXPECT_TRUE(Near(Vector2::ClampMagnitude({6, 8}, 5), {3, 4}));
    EXPECT_EQ(Vector2::ClampMagnitude({3, 4}, 10), Vector2(3, 4));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 0.25f), Vector2(1, 2));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 3.0f), Vector2(4, 8));
    EXPECT_EQ(Vector2::LerpUnclamped({0, 0}, {4, 8}, 1.5f), Vector2(6, 12));
}

}  // namespace
}  // namespace engine
