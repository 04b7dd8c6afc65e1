// Index of this file:
//   [SECTION] fixture
//   [SECTION] Euler angles, axes and products
//   [SECTION] look and from-to rotations
//   [SECTION] interpolation and stepping
//   [SECTION] angles and normalising

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MathTestSupport.h"
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

using testing::Near;
using testing::SameRotation;

// =================================================================================================
// [SECTION] fixture

// Random unit vectors and rotations from a fixed seed.
class RandomRotations : public ::testing::Test {
protected:
    // Draws points in a cube and keeps those inside the unit ball, which spreads the directions
    // evenly over the sphere; normalising the whole cube would crowd its corners. Points closer
    // than 0.1 to the centre are dropped as well, because a very short vector gives a poor
    // direction. About half of the draws are kept, so the loop ends quickly.
    Vector3 RandomDirection() {
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (;;) {
            const Vector3 v{d(m_rng), d(m_rng), d(m_rng)};
            if (v.SqrMagnitude() > 0.01f && v.SqrMagnitude() <= 1.0f) {
                return v.Normalized();
            }
        }
    }
    // The default range covers a full turn both ways, so the tests also meet negative angles and
    // angles beyond 180.
    float RandomAngle(float lo = -360.0f, float hi = 360.0f) {
        return std::uniform_real_distribution<float>(lo, hi)(m_rng);
    }
    Quaternion RandomRotation() { return Quaternion::AngleAxis(RandomAngle(), RandomDirection()); }

    // The helpers share this generator, so an extra draw in a test shifts the values that come
    // after it. A new fixture object per test restarts the sequence.
    std::mt19937 m_rng{20240611u};
};

// =================================================================================================
// [SECTION] Euler angles, axes and products

TEST(Quaternion, EulerFollowsTheUnityAxisConventions) {
    // euler angles, input vector, expected output
    const struct {
        Vector3 euler, v, expected;
    } cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {{0, 180, 0}, Vector3::Forward(), Vector3::Back()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{-90, 0, 0}, Vector3::Forward(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        // Order: roll first, then pitch, then yaw.
        {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        // Aim 90 right and 30 down: yaw(y) x pitch(x) applied to forward.
        {{30, 90, 0}, Vector3::Forward(), {0.8660254f, -0.5f, 0}},
    };
    // The rows with two angles tell the orders apart. For {90, 90, 0} the pitch takes up to
    // forward and the yaw takes that to right; with the yaw first, up would stay put and then end
    // at forward.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.euler) + " on " + ::testing::PrintToString(c.v));
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.v, c.expected));
    }
}

TEST_F(RandomRotations, EulerIsYawTimesPitchTimesRoll) {
    for (int i = 0; i < 50; ++i) {
        const Vector3 e{RandomAngle(), RandomAngle(), RandomAngle()};
        SCOPED_TRACE(::testing::PrintToString(e));
        // A second route to the same rotation, made of three single-axis turns. The rightmost
        // factor acts first, so swapping two of these lines would describe a different rotation.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                    Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed));
    }
}

TEST(Quaternion, AngleAxisNormalisesTheAxis) {
    // A quaternion stores the sine and cosine of half the angle. For 90 degrees both are
    // sqrt(0.5), about 0.7071. If the axis length of 5 leaked in, y would be five times too large.
    const float h = std::sqrt(0.5f);
    const Quaternion q = Quaternion::AngleAxis(90.0f, {0, 5, 0});
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, h, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, h, 1e-6f);
    // A zero axis names no direction to turn about, so the result is no rotation, whatever the
    // angle.
    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());
    // A rotation about the vector itself leaves it alone.
    const Vector3 axis = Vector3(1, 2, 3).Normalized();
    EXPECT_TRUE(Near(Quaternion::AngleAxis(123.0f, {1, 2, 3}) * axis, axis));
}

TEST_F(RandomRotations, ProductAppliesTheRightHandRotationFirst) {
    for (int i = 0; i < 50; ++i) {
        const Quaternion a = RandomRotation();
        const Quaternion b = RandomRotation();
        const Vector3 v = RandomDirection() * 3.0f;
        // Rotating by the product must equal rotating by b and then by a. The vector has length 3
        // so that a lost or added scale would show up too.
        EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
        Quaternion c = a;
        // The compound form multiplies on the right, so b becomes the rotation that is applied
        // first.
        c *= b;
        EXPECT_TRUE(SameRotation(c, a * b));
    }
    // The tolerance is 0 here: the identity has to hand the vector back unchanged, without
    // rounding.
    EXPECT_TRUE(Near(Quaternion::Identity() * Vector3(1, 2, 3), {1, 2, 3}, 0.0f));
}

TEST_F(RandomRotations, InverseUndoesTheRotation) {
    for (int i = 0; i < 50; ++i) {
        const Quaternion q = RandomRotation();
        const Vector3 v = RandomDirection();
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
        // Compared as rotations because the product may come out as the identity or as its
        // negative.
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    }
}

TEST(Quaternion, EulerAnglesReturnsEachAngleInZeroTo360) {
    // euler in, euler out
    const struct {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -90, 0}, {330, 270, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{45, 180, -45}, {45, 180, 315}},
        {{0, 0, 0}, {0, 0, 0}},
        // A hair below zero must wrap to 0, not round up to 360.
        {{-1e-5f, -1e-5f, -1e-5f}, {0, 0, 0}},
    };
    // One rotation can be written with several sets of Euler angles. The inputs here keep the
    // pitch within 90 degrees of level, so what comes back is the input wrapped by full turns: -30
    // becomes 330 and 450 becomes 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_TRUE(Near(e, c.out, 1e-3f));
        // Floats near 360 are about 3e-5 apart, so -1e-5 + 360 rounds to 360 itself. The strict
        // upper bound rejects that value.
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
}

TEST(Quaternion, EulerAnglesAtStraightUpOrDownKeepsTheYaw) {
    // A camera looking straight down must still know which way it faces.
    for (float pitch : {90.0f, -90.0f}) {
        for (float yaw : {0.0f, 30.0f, 135.0f, 300.0f}) {
            SCOPED_TRACE(::testing::Message() << pitch << ", " << yaw);
            // At 90 degrees of pitch, yaw and roll turn about the same line, so the quaternion
            // holds just their combination. The checks below require that the whole of it comes
            // back as yaw, with a roll of 0.
            const Vector3 e = Quaternion::Euler(pitch, yaw, 0.0f).EulerAngles();
            // Differences are taken with DeltaAngle because a pitch of -90 is reported as 270, and
            // a roll just below a full turn should count as 0.
            EXPECT_NEAR(Mathf::DeltaAngle(e.x, pitch), 0.0f, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(e.y, yaw), 0.0f, 1e-2f);
            EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0.0f), 0.0f, 1e-2f);
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripsNearTheGimbalPitch) {
    // pitch, yaw, roll: close to +-90 pitch yaw and roll nearly share an axis, and dropping the
    // roll there tilts the rotation by up to roll * cos(pitch).
    const float cases[][3] = {
        {90, 30, 20},       {-90, 30, 20},    {89.999f, 30, 20}, {89.99f, 10, 170},
        {89.9f, 200, 80},   {89.5f, 30, 20},  {89.2f, 30, 20},   {-89.5f, 30, 20},
        {-89.2f, 300, 170}, {88.0f, 45, -60}, {270, 10, 10},     {-270, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << ", " << c[1] << ", " << c[2]);
        const Quaternion q = Quaternion::Euler(c[0], c[1], c[2]);
        const Vector3 e = q.EulerAngles();
        // The rotations are compared, not the angles, since near the poles different angles can
        // mean the same thing: pitch 90 with yaw 30 and roll 20 equals pitch 90 with yaw 10 and no
        // roll.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-4f)) << ::testing::PrintToString(e);
    }
}

TEST_F(RandomRotations, EulerAnglesRoundTripsAnyRotation) {
    for (int i = 0; i < 500; ++i) {
        // Every fourth pitch is within two degrees of straight up or down.
        const float pitch =
            i % 4 == 0 ? (i % 8 == 0 ? 90.0f : -90.0f) + RandomAngle(-2, 2) : RandomAngle();
        // With i = 0 the pitch is near +90 and with i = 4 near -90, and so on alternately. Drawn
        // from the full range alone, a pitch would fall this close to a pole about once in 45
        // tries.
        const Quaternion q = Quaternion::Euler(pitch, RandomAngle(), RandomAngle());
        const Vector3 e = q.EulerAngles();
        SCOPED_TRACE(::testing::PrintToString(q) + " -> " + ::testing::PrintToString(e));
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // Stops at the first rotation that fails; the trace already holds the quaternion and the
        // angles needed to reproduce it.
        ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-4f));
    }
}

// =================================================================================================
// [SECTION] look and from-to rotations

TEST(Quaternion, LookRotationFacesTheGivenDirection) {
    // forward, up, expected rotation
    const struct {
        Vector3 forward, up;
        Quaternion expected;
    } cases[] = {
        {Vector3::Forward(), Vector3::Up(), Quaternion::Identity()},
        {Vector3::Right(), Vector3::Up(), Quaternion::Euler(0, 90, 0)},
        {{0, 0, -3}, Vector3::Up(), Quaternion::Euler(0, 180, 0)},
        {{0, -1, 1}, Vector3::Up(), Quaternion::Euler(45, 0, 0)},
        // The up hint is only a hint: it is made perpendicular to forward.
        {Vector3::Right(), {3, 1, 0}, Quaternion::Euler(0, 90, 0)},
        {Vector3::Forward(), Vector3::Right(), Quaternion::Euler(0, 0, -90)},
        {Vector3::Back(), Vector3::Down(), Quaternion::Euler(0, 180, 180)},
    };
    // For forward (1, 0, 0) and hint (3, 1, 0), removing the part along forward leaves (0, 1, 0),
    // so the result equals the one for a plain up hint. A forward of (0, -1, 1) points 45 degrees
    // down, which is a positive pitch.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.forward) + " up " + ::testing::PrintToString(c.up));
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), c.expected));
    }
}

TEST_F(RandomRotations, LookRotationBuildsAnUprightBasis) {
    for (int i = 0; i < 200; ++i) {
        const Vector3 forward = RandomDirection() * 4.0f;
        const Vector3 up = RandomDirection();
        // The cross product of two unit vectors has the length of the sine of the angle between
        // them, so this skips hints within about three degrees of the forward line. There the up
        // direction is poorly defined and the tight tolerances below would not hold.
        if (Vector3::Cross(forward.Normalized(), up).Magnitude() < 0.05f) {
            continue;
        }
        SCOPED_TRACE(::testing::PrintToString(forward) + " up " + ::testing::PrintToString(up));
        const Quaternion q = Quaternion::LookRotation(forward, up);
        const Vector3 f = q * Vector3::Forward();
        const Vector3 u = q * Vector3::Up();
        EXPECT_TRUE(Near(f, forward.Normalized(), 1e-5f));
        // Up lies in the plane of forward and the hint, on the hint's side.
        EXPECT_NEAR(Vector3::Dot(u, f), 0.0f, 1e-5f);
        // The cross product is perpendicular to both forward and the hint, so a zero dot product
        // with it places u in their plane.
        EXPECT_NEAR(Vector3::Dot(u, Vector3::Cross(forward, up).Normalized()), 0.0f, 1e-5f);
        // The two dot products above would also accept an upside-down basis; the sign rules it
        // out.
        EXPECT_GT(Vector3::Dot(u, up), 0.0f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(Quaternion, LookRotationEdgeCases) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // A vector this short is treated like zero, since its direction would be mostly rounding
    // error.
    EXPECT_EQ(Quaternion::LookRotation({1e-7f, 0, 0}), Quaternion::Identity());
    // Forward along the up hint has no unique up, but it must still face forward.
    for (Vector3 f : {Vector3::Up(), Vector3::Down(), Vector3(0, 3, 0)}) {
        SCOPED_TRACE(::testing::PrintToString(f));
        // Any roll about forward is acceptable here, so just the facing direction is checked.
        EXPECT_TRUE(Near(Quaternion::LookRotation(f) * Vector3::Forward(), f.Normalized()));
    }
    // The same clash on another axis: whatever replaces the hint must not be parallel to forward
    // either.
    EXPECT_TRUE(
        Near(Quaternion::LookRotation(Vector3::Left(), Vector3::Left()) * Vector3::Forward(),
             Vector3::Left()));
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoAnother) {
    // from, to: includes opposite and nearly opposite pairs
    const struct {
        Vector3 from, to;
    } cases[] = {
        {Vector3::Forward(), Vector3::Right()},
        {{2, 0, 0}, {0, 0, 5}},
        {Vector3::Up(), {1, 1, 1}},
        {Vector3::Forward(), Vector3::Back()},
        {Vector3::Right(), Vector3::Left()},
        {Vector3::Up(), Vector3::Down()},
        {{1, 2, 3}, {-1, -2, -3}},
        {{1, 0, 0}, {-1, 1e-3f, 0}},
        {{1, 2, 3}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
        // For opposite vectors the cross product is zero and does not supply an axis, yet
        // infinitely many half turns fit. The test therefore checks where the vector lands and how
        // far it turned, and leaves the axis open.
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized(), 1e-4f));
        // The shortest turn: its angle is the angle between the vectors.
        float degrees = 0.0f;
        Vector3 axis;
        // Landing on the target is not enough, because an extra twist about the target direction
        // would go unnoticed. It would change the total angle, though, which is compared next.
        q.ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, Vector3::Angle(c.from, c.to), 2e-2f);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // A zero vector on either side has no direction to turn from or to, so the answer is no
    // rotation.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Up(), Vector3::Zero()), Quaternion::Identity());
}

// =================================================================================================
// [SECTION] interpolation and stepping

TEST(Quaternion, SlerpMovesAtConstantAngularSpeedAndClampsT) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Up());
    // t, expected yaw in degrees
    const float cases[][2] = {{0, 0}, {0.25f, 22.5f}, {0.5f, 45}, {0.9f, 81}, {1, 90}};
    // Equal steps of t must give equal steps of angle. A normalised straight-line blend would
    // reach about 21.6 degrees at t = 0.25 instead of 22.5, so these rows tell the two apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, c[0]),
                                 Quaternion::AngleAxis(c[1], Vector3::Up())));
    }
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    // Without the clamp the turn goes on at the same speed: 1.5 * 90 = 135 degrees, and -0.5 * 90
    // = -45.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 1.5f),
                             Quaternion::AngleAxis(135, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, -0.5f),
                             Quaternion::AngleAxis(-45, Vector3::Up())));
}

TEST(Quaternion, SlerpAndLerpTakeTheShorterArc) {
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
    // 270 degrees one way is 90 the other; and -q is the same rotation as q.
    const Quaternion longWay = Quaternion::AngleAxis(280, Vector3::Up());
    const Quaternion negated{-a.x, -a.y, -a.z, -a.w};
    // From 10 the short way to 280 is 90 degrees backwards, and half of it ends at 10 - 45 = -35.
    // The long way round would end at 145.
    const Quaternion halfway = Quaternion::AngleAxis(-35, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, longWay, 0.5f), halfway));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, longWay, 0.5f), halfway));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negated, 0.5f), a));
    // Without flipping the sign of one input, the midpoint of a and -a would be all zeros, which
    // cannot be normalised into a rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negated, 0.5f), a));
}

TEST(Quaternion, SlerpOfNearlyEqualRotations) {
    // Two degrees apart is inside the range where the arc is replaced by a straight line.
    const Quaternion a = Quaternion::AngleAxis(30, Vector3::Right());
    const Quaternion b = Quaternion::AngleAxis(32, Vector3::Right());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f),
                             Quaternion::AngleAxis(31, Vector3::Right()), 1e-4f));
    // With identical inputs the sine that the slerp formula divides by is zero, so this row would
    // show a NaN if that formula were used unguarded.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, a, 0.5f), a));
}

TEST(Quaternion, LerpIsNormalisedAndClampsT) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::AngleAxis(120, Vector3::Forward());
    for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) {
        SCOPED_TRACE(t);
        // The straight line between two unit quaternions cuts inside the unit sphere. For
        // rotations 120 degrees apart its midpoint has length cos(30), about 0.866, so the blend
        // has to be scaled back to 1.
        const Quaternion q = Quaternion::Lerp(a, b, t);
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // The midpoint of a straight-line blend lies on the arc, so it is exact there.
    EXPECT_TRUE(
        SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(60, Vector3::Forward())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 7.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -7.0f), a));
}

TEST(Quaternion, RotateTowardsStepsByMaxDegreesAndNeverOvershoots) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30),
                             Quaternion::AngleAxis(30, Vector3::Up())));
    // A limit equal to or above the remaining angle has to land on the target, not turn beyond it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 90), to));
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 500), to));
    // The negated target is the same rotation; the step still goes the short way.
    const Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, negated, 30),
                             Quaternion::AngleAxis(30, Vector3::Up())));

    Quaternion current = Quaternion::Euler(10, 200, 5);
    const Quaternion target = Quaternion::Euler(-40, 20, 0);
    float previous = Quaternion::Angle(current, target);
    int steps = 0;
    // The loop tests the rotation itself for arrival. At most 180 degrees separate two rotations,
    // so steps of 7 need 26 at the most; the cap of 100 turns a stalled step into a failed check
    // after the loop instead of a hang.
    while (!SameRotation(current, target) && steps < 100) {
        current = Quaternion::RotateTowards(current, target, 7.0f);
        const float left = Quaternion::Angle(current, target);
        ASSERT_LE(left, previous + 1e-3f);
        // A step has to use its full 7 degrees, except for the last one, which covers whatever is
        // left. Merely getting closer would also pass for steps that are too small.
        ASSERT_NEAR(previous - left, std::min(7.0f, previous), 0.05f);
        previous = left;
        ++steps;
    }
    EXPECT_TRUE(SameRotation(current, target));
}

// =================================================================================================
// [SECTION] angles and normalising

TEST(Quaternion, AngleBetweenRotations) {
    const Quaternion a = Quaternion::Euler(0, 30, 0);
    // b, expected degrees from a
    const struct {
        Quaternion b;
        float degrees;
    } cases[] = {
        {Quaternion::Euler(0, 120, 0), 90},
        {Quaternion::Euler(0, 210, 0), 180},
        // 300 degrees round is 60 the other way.
        {Quaternion::Euler(0, 330, 0), 60},
        {Quaternion::Euler(90, 30, 0), 90},
        {{-a.x, -a.y, -a.z, -a.w}, 0},
        {a, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.b));
        // Checked in both orders, as the angle between two rotations does not depend on which
        // comes first. The row with the negated a expects 0, so the sign of a quaternion must not
        // count either.
        EXPECT_NEAR(Quaternion::Angle(a, c.b), c.degrees, 1e-2f);
        EXPECT_NEAR(Quaternion::Angle(c.b, a), c.degrees, 1e-2f);
    }
}

TEST(Quaternion, ToAngleAxisReturnsThePositiveTurn) {
    // angle, axis given to AngleAxis, expected angle, expected axis
    const struct {
        float angle;
        Vector3 axis;
        float outAngle;
        Vector3 outAxis;
    } cases[] = {
        {73, {0, 3, 4}, 73, {0, 0.6f, 0.8f}},
        {-90, Vector3::Up(), 90, Vector3::Down()},
        {270, Vector3::Up(), 90, Vector3::Down()},
        {200, Vector3::Right(), 160, Vector3::Left()},
    };
    // A turn of more than 180 degrees is reported as the shorter one about the opposite axis: 200
    // about right becomes 360 - 200 = 160 about left. A negative angle flips the axis in the same
    // way, and the axis (0, 3, 4) comes back at unit length.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        float degrees = 0.0f;
        Vector3 axis;
        Quaternion::AngleAxis(c.angle, c.axis).ToAngleAxis(degrees, axis);
        EXPECT_NEAR(degrees, c.outAngle, 1e-3f);
        EXPECT_TRUE(Near(axis, c.outAxis, 1e-4f));
    }
    // Starts at -1 so that an output left unwritten cannot pass for the expected 0.
    float degrees = -1.0f;
    Vector3 axis;
    Quaternion::Identity().ToAngleAxis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    // Without a turn the axis is arbitrary, so its direction is left open, but it must still have
    // unit length to be usable as an axis.
    EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);
}

TEST(Quaternion, NormalizeScalesToUnitLength) {
    // The length is 5, so 3 and 4 become 0.6 and 0.8.
    const Quaternion q = Quaternion::Normalize({0, 3, 0, 4});
    EXPECT_FLOAT_EQ(q.y, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
    // A quaternion of length zero cannot be scaled to length one, so the identity takes its place.
    EXPECT_EQ(Quaternion({0, 0, 0, 0}).Normalized(), Quaternion::Identity());
    // A drifted rotation still rotates the same way once normalised.
    const Quaternion r = Quaternion::Euler(20, 40, 60);
    // Scaling the four components alike makes the quaternion one percent too long but leaves the
    // axis and angle as they were, which is why normalising restores the same rotation.
    const Quaternion drifted{r.x * 1.01f, r.y * 1.01f, r.z * 1.01f, r.w * 1.01f};
    EXPECT_TRUE(SameRotation(drifted.Normalized(), r));
}

}  // namespace
}  // namespace engine
