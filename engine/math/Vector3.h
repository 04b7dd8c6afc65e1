/*
 * 3D vector value type used for positions, directions and per-axis sizes, with the geometry
 * helpers built on it. Operators return new values, and the length-based helpers go through
 * SqrMagnitude and Magnitude. Normalized, Angle and Project give zero for degenerate input instead
 * of dividing by it, so callers get a defined result. SmoothDamp is the one helper that carries
 * state between calls, in the caller's velocity.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

// +x right, +y up, +z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Explicit, like the conversion back to Vector2, so that gaining or dropping z is visible
    // where it happens.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // Any index other than 0 or 1 selects z; there is no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr explicit operator Vector2() const { return {x, y}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Zero for vectors too short to have a direction.
    Vector3 Normalized() const {
        const float m = Magnitude();
        // Lengths up to 1e-5 count as zero, which code such as Ray's constructor passes on as a
        // zero direction.
        return m > 1e-5f ? *this / m : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order matters: swapping a and b negates the result. With these axes Cross(Up(),
    // Forward()) is Right().
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Works per component, so the result may be neither input: Min of (1, 5, 0) and (2, 3, 0) is
    // (1, 3, 0). Bounds uses this and Max to grow its corners.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
        const Vector3 d = target - current;
        const float m = d.Magnitude();
        // Within reach, the target is returned exactly, so repeated calls settle on it. The zero
        // test covers a negative maxDistance when already there.
        if (m <= maxDistance || m == 0.0f) {
            return target;
        }
        return current + d / m * maxDistance;
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        // The root is taken only when the vector is too long. For (3, 4, 0) and maxLength 1, sq is
        // 25 and the result is (0.6, 0.8, 0).
        const float sq = v.SqrMagnitude();
        return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
    }
    // Unsigned angle in degrees, 0 to 180.
    static float Angle(Vector3 from, Vector3 to) {
        const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        // Guards the division when either vector has almost no length.
        if (denom < 1e-15f) {
            return 0.0f;
        }
        // The clamp absorbs rounding that would put the cosine outside acos's domain and yield
        // NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
    }
    // Angle from `from` to `to`, positive when Cross(from, to) points along `axis`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // Forward() to Right() about Up() is +90, and about Down() it is -90. When the cross
        // product is zero or at right angles to the axis, Sign returns 1 and the angle stays
        // positive.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sq = onNormal.SqrMagnitude();
        if (sq < Mathf::kEpsilon) {
            return Zero();
        }
        // Dividing by the squared length means onNormal need not be unit length. For v = (3, 4, 0)
        // and onNormal = (2, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sq);
    }
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        // Removes the part along the normal. A zero normal projects to zero, so v comes back
        // unchanged.
        return v - Project(v, planeNormal);
    }
    // Expects a unit normal, since unlike Project it does not divide by the squared length. (1,
    // -1, 0) against Up() has a dot product of -1 and becomes (1, 1, 0).
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Critically damped spring towards target; maxSpeed limits the length of the change.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                              float deltaTime, float maxSpeed = Mathf::kInfinity);
};

// Lets the scalar stand on the left, which a member operator cannot offer.
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

}  // namespace engine
