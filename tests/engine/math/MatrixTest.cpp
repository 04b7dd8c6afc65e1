/*
 * Checks Matrix4x4 under the column-vector convention, in which a * b applies b first and a
 * translation sits in the fourth column. Small cases are compared with results worked by hand,
 * written through FromRows so that the literals read as on paper. The random cases check
 * identities instead, such as a matrix times its inverse giving the identity. They draw from one
 * seeded generator in the fixture, so adding or reordering draws changes the values that follow in
 * that test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "MathTestSupport.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
namespace {

using testing::Near;
using testing::NearMatrix;

// Builds a matrix from rows as written on paper.
Matrix4x4 FromRows(const float (&rows)[4][4]) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Goes through (row, column) access because the flat array is ordered by column;
            // copying the literal straight into it would transpose the matrix.
            r(row, col) = rows[row][col];
        }
    }
    return r;
}

// GoogleTest builds a new fixture object for each test, so the generator starts again from the
// same seed and one test's draws do not affect another's.
class RandomTransforms : public ::testing::Test {
protected:
    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(m_rng);
    }
    Vector3 RandomVector(float lo, float hi) {
        // Braces evaluate their elements from left to right, so x, y and z take consecutive draws
        // in that order.
        return {Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi)};
    }
    Quaternion RandomRotation() {
        return Quaternion::Euler(Uniform(-180, 180), Uniform(-180, 180), Uniform(-180, 180));
    }

    std::mt19937 m_rng{7u};
};

TEST(Matrix4x4, StorageIsColumnByColumn) {
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t(1, 3), 2.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    // Element (row, col) lives at m[col * 4 + row], so the translation fills indices 12 to 14.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(t.GetColumn(3), (Vector4{1, 2, 3, 1}));
    EXPECT_EQ(t.GetColumn(0), (Vector4{1, 0, 0, 0}));
    EXPECT_EQ(Matrix4x4::Identity() * t, t);
    EXPECT_EQ(t * Matrix4x4::Identity(), t);
}

TEST(Matrix4x4, ProductMultipliesRowsByColumns) {
    const Matrix4x4 a = FromRows({{1, 2, 0, 0}, {0, 1, 0, 3}, {4, 0, 1, 0}, {0, 0, 0, 1}});
    const Matrix4x4 b = FromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}, {5, 0, 0, 1}});
    // Worked by hand: row i of a times column j of b.
    const Matrix4x4 ab = FromRows({{2, 1, 0, 0}, {16, 0, 0, 3}, {0, 4, 2, 0}, {5, 0, 0, 1}});
    // Row 1 of a is (0, 1, 0, 3), which yields row 1 of b plus three times its row 3: (1 + 15, 0,
    // 0, 3). Whole numbers this small are exact in float, so no tolerance is needed.
    EXPECT_EQ(a * b, ab);
    EXPECT_NE(b * a, ab);
    EXPECT_EQ((a * Vector4{1, 1, 1, 1}), (Vector4{3, 4, 5, 1}));
}

TEST(Matrix4x4, ProductOfTransformsAppliesTheRightHandOneFirst) {
    const Matrix4x4 t = Matrix4x4::Translate({0, 0, 5});
    const Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // T * R turns the point and then moves it; R * T moves it and then turns it.
    EXPECT_TRUE(Near((t * r).MultiplyPoint3x4(Vector3::Forward()), {1, 0, 5}));
    // Forward is first moved to (0, 0, 6), and the 90 degree yaw then turns the whole offset onto
    // x.
    EXPECT_TRUE(Near((r * t).MultiplyPoint3x4(Vector3::Forward()), {6, 0, 0}));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 3, 4});
    // (0,0,1) scaled to (0,0,4), turned right to (4,0,0), moved to (5,2,3).
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::Forward()), {5, 2, 3}));
    // (0,1,0) scaled to (0,3,0), unchanged by the yaw, moved to (1,5,3).
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(Vector3::Up()), {1, 5, 3}));
    // A direction is scaled and turned but not moved, so the translation (1, 2, 3) is absent here.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::Forward()), {4, 0, 0}));
    EXPECT_EQ(m.GetPosition(), Vector3(1, 2, 3));
}

TEST_F(RandomTransforms, TrsMatchesItsParts) {
    for (int i = 0; i < 50; ++i) {
        const Vector3 t = RandomVector(-10, 10);
        const Quaternion q = RandomRotation();
        const Vector3 s = RandomVector(0.2f, 3);
        const Vector3 p = RandomVector(-5, 5);
        const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
        EXPECT_TRUE(NearMatrix(
            m, Matrix4x4::Translate(t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(s), 1e-5f));
        // The same order as in the matrix, spelled out on the vector: scale, rotate, then add the
        // translation.
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), t + q * Vector3::Scale(s, p), 1e-4f));
        // The bottom row of such a matrix is (0, 0, 0, 1), so w is 1 and the division changes
        // nothing.
        EXPECT_TRUE(Near(m.MultiplyPoint(p), m.MultiplyPoint3x4(p), 1e-4f));
        EXPECT_TRUE(Near(m.MultiplyVector(p), q * Vector3::Scale(s, p), 1e-4f));
        EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(p), q * p, 1e-4f));
    }
}

TEST(Matrix4x4, MultiplyPointDividesByWAndMultiplyPoint3x4IgnoresTheBottomRow) {
    const Matrix4x4 m = FromRows({{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 2}});
    // The rows give (2, 3, 4) with w = 2, and dividing by w gives (1, 1.5, 2). MultiplyPoint3x4
    // stops before the division, and MultiplyVector also leaves out the fourth column.
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 1, 1}), {1, 1.5f, 2}));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({1, 1, 1}), {2, 3, 4}));
    EXPECT_TRUE(Near(m.MultiplyVector({1, 1, 1}), {1, 1, 1}));
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
    const Matrix4x4 m = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    const Matrix4x4 t = m.Transpose();
    EXPECT_EQ(t(0, 3), 13.0f);
    EXPECT_EQ(t(3, 0), 4.0f);
    EXPECT_EQ(t(1, 2), 10.0f);
    EXPECT_EQ(t.Transpose(), m);
}

TEST(Matrix4x4, InverseOfKnownMatrices) {
    // I + N with N holding 2, 3, 4 above the diagonal: the inverse is I - N + N^2 - N^3.
    const Matrix4x4 m = FromRows({{1, 2, 0, 0}, {0, 1, 3, 0}, {0, 0, 1, 4}, {0, 0, 0, 1}});
    // N^2 contributes 2 * 3 = 6 and 3 * 4 = 12, and N^3 contributes 2 * 3 * 4 = 24 with a minus
    // sign. The higher powers of N are zero, so the series is exact.
    const Matrix4x4 inv = FromRows({{1, -2, 6, -24}, {0, 1, -3, 12}, {0, 0, 1, -4}, {0, 0, 0, 1}});
    EXPECT_TRUE(NearMatrix(m.Inverse(), inv));
    EXPECT_TRUE(NearMatrix(inv.Inverse(), m));
    EXPECT_TRUE(
        NearMatrix(Matrix4x4::Scale({2, 4, 8}).Inverse(), Matrix4x4::Scale({0.5f, 0.25f, 0.125f})));
    EXPECT_TRUE(
        NearMatrix(Matrix4x4::Translate({1, -2, 3}).Inverse(), Matrix4x4::Translate({-1, 2, -3})));
}

TEST_F(RandomTransforms, InverseUndoesTrsAndGeneralMatrices) {
    for (int i = 0; i < 50; ++i) {
        // Scales start at 0.3 rather than 0, since a zero scale flattens an axis and leaves
        // nothing to invert.
        const Matrix4x4 m =
            Matrix4x4::TRS(RandomVector(-20, 20), RandomRotation(), RandomVector(0.3f, 4));
        EXPECT_TRUE(NearMatrix(m * m.Inverse(), Matrix4x4::Identity(), 1e-4f));
        EXPECT_TRUE(NearMatrix(m.Inverse() * m, Matrix4x4::Identity(), 1e-4f));
        const Vector3 p = RandomVector(-5, 5);
        EXPECT_TRUE(Near(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f));
    }
    // A matrix with no zero entries and a non-trivial bottom row.
    for (int i = 0; i < 20; ++i) {
        Matrix4x4 m;
        for (float& e : m.m) {
            e = Uniform(-2, 2);
        }
        for (int d = 0; d < 4; ++d) {
            m(d, d) += 5.0f;  // diagonally dominant, so well away from singular
        }
        EXPECT_TRUE(NearMatrix(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
    }
}

TEST(Matrix4x4, InverseOfASingularMatrixIsIdentity) {
    // A zero scale makes the determinant 0. Callers get the identity back rather than infinities
    // or NaNs, so an identity result does not by itself show that the inversion worked.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Identity());
    Matrix4x4 zero;
    zero.m.fill(0.0f);
    EXPECT_EQ(zero.Inverse(), Matrix4x4::Identity());
    // Two equal rows.
    const Matrix4x4 m = FromRows({{1, 2, 3, 4}, {1, 2, 3, 4}, {0, 1, 0, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(m.Inverse(), Matrix4x4::Identity());
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumLookingAlongPlusZ) {
    const float fov = 60.0f;
    const float aspect = 2.0f;
    const float zNear = 1.0f;
    const float zFar = 3.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // The field of view is the full vertical angle, so tan(30) is half the visible height at
    // distance 1. At distance z it is z times as much, and the half width is larger again by the
    // aspect. That is why y = 2 * halfHeight at z = 2 lands on the top edge, at 1.
    const float halfHeight = std::tan(30.0f * Mathf::kDeg2Rad);
    // view-space point, expected NDC
    const struct {
        Vector3 view, ndc;
    } cases[] = {
        {{0, 0, zNear}, {0, 0, -1}},
        {{0, 0, zFar}, {0, 0, 1}},
        // z = 2: (f+n)/(f-n) - 2fn/((f-n) z) = 2 - 6/4 = 0.5
        {{0, 0, 2}, {0, 0, 0.5f}},
        {{0, 2 * halfHeight, 2}, {0, 1, 0.5f}},
        {{0, -zFar * halfHeight, zFar}, {0, -1, 1}},
        // Right stays right: the mirroring is in z only.
        {{zNear * halfHeight * aspect, 0, zNear}, {1, 0, -1}},
        {{-0.5f * 2 * halfHeight * aspect, 0, 2}, {-0.5f, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.view));
        EXPECT_TRUE(Near(p.MultiplyPoint(c.view), c.ndc, 1e-5f));
        // Clip w is the distance in front of the camera.
        const Vector4 clip = p * Vector4{c.view.x, c.view.y, c.view.z, 1};
        // Dividing by this w is what makes distant things smaller.
        EXPECT_FLOAT_EQ(clip.w, c.view.z);
    }
    // Behind the camera w goes negative, which is what clipping relies on.
    EXPECT_LT((p * Vector4{0, 0, -1, 1}).w, 0.0f);
}

TEST(Matrix4x4, PerspectiveUndoneByItsInverse) {
    const Matrix4x4 p = Matrix4x4::Perspective(75.0f, 16.0f / 9.0f, 0.1f, 500.0f);
    EXPECT_TRUE(NearMatrix(p * p.Inverse(), Matrix4x4::Identity(), 1e-4f));
    const Vector3 view{3, -2, 40};
    // The tolerance is wide because depth is squeezed: with these planes z = 40 lands near 0.995,
    // and an error there grows by a factor of about 8000 on the way back.
    EXPECT_TRUE(Near(p.Inverse().MultiplyPoint(p.MultiplyPoint(view)), view, 1e-2f));
}

}  // namespace
}  // namespace engine
