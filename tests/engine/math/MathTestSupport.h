/*
 * Lets GoogleTest print vectors, quaternions and matrices as numbers, and supplies comparisons
 * that tolerate rounding error. The PrintTo overloads sit in the same namespace as the math types
 * because GoogleTest finds them by argument-dependent lookup; the comparison helpers reach them
 * through PrintToString when they build a failure message. Those helpers return an
 * AssertionResult, which serves both as a condition in a loop or if and as the argument of
 * EXPECT_TRUE, where it brings its own message.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Readable failure messages for the math types.
namespace engine {

inline void PrintTo(Vector2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(Vector3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    // Reads through (row, column) access so that the text looks like a matrix on paper, whatever
    // the order of the storage.
    for (int row = 0; row < 4; ++row) {
        *os << (row == 0 ? "[" : " ") << m(row, 0) << " " << m(row, 1) << " " << m(row, 2) << " "
            << m(row, 3) << (row == 3 ? "]" : ";");
    }
}

}  // namespace engine

namespace engine::testing {

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    const Vector3 d = actual - expected;
    // The tolerance is absolute, per component and inclusive, so a tolerance of 0 demands
    // equality. A NaN difference fails these comparisons and is reported as a mismatch.
    if (std::fabs(d.x) <= tol && std::fabs(d.y) <= tol && std::fabs(d.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not within "
                                         << tol << " of " << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tol = 1e-5f) {
    return Near(Vector3(actual), Vector3(expected), tol);
}

// Compares what the rotations do to the three axes, so q and -q count as equal. Quaternion::Angle
// is not used here because it reports 0 for anything under about 0.16 degrees.
inline ::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected,
                                               float tol = 1e-5f) {
    // A rotation is linear, so two that agree on three perpendicular axes agree on any other
    // vector too.
    for (Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        const Vector3 a = actual * axis;
        const Vector3 e = expected * axis;
        if (!Near(a, e, tol)) {
            return ::testing::AssertionFailure()
                   << ::testing::PrintToString(actual) << " sends "
                   << ::testing::PrintToString(axis) << " to " << ::testing::PrintToString(a)
                   << ", expected " << ::testing::PrintToString(expected) << " sending it to "
                   << ::testing::PrintToString(e) << " (tolerance " << tol << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult NearMatrix(const Matrix4x4& actual, const Matrix4x4& expected,
                                             float tol = 1e-5f) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Stops at the first element out of tolerance; both matrices are printed whole, so
            // further differences can still be read from the message.
            if (std::fabs(actual(row, col) - expected(row, col)) > tol) {
                return ::testing::AssertionFailure()
                       << "element (" << row << ", " << col
                       << ") differs: " << ::testing::PrintToString(actual) << " vs "
                       << ::testing::PrintToString(expected);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
