/*
 * Poses bones from world positions, writing back nothing but world rotations. SolveLimb places the
 * middle joint by triangle geometry, turns the upper bone onto it, then reads the moved joints
 * again before turning the middle bone. Aim does its work in one turn of a single bone. Both clamp
 * the weight to 0..1 and leave the pose alone when it is zero.
 */
#include "engine/animation/HumanIK.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTiny = 1e-5f;

Vector3 AnyPerpendicular(Vector3 v) {
    const Vector3 other = std::fabs(v.y) < 0.9f ? Vector3::Up() : Vector3::Right();
    return Vector3::Cross(v, other).Normalized();
}

}  // namespace

void HumanIK::SolveLimb(Transform& upper, Transform& middle, Transform& end, Vector3 target,
                        float weight, Vector3 bendHint) {
    weight = Mathf::Clamp01(weight);
    if (weight <= 0.0f) {
        return;
    }
    const Vector3 a = upper.Position();
    const Vector3 b = middle.Position();
    const Vector3 c = end.Position();
    const Vector3 goal = Vector3::Lerp(c, target, weight);
    const float lab = Vector3::Distance(a, b);
    const float lbc = Vector3::Distance(b, c);
    const Vector3 toGoal = goal - a;
    const float reach = toGoal.Magnitude();
    if (lab < kTiny || lbc < kTiny || reach < kTiny) {
        return;
    }
    const Vector3 dir = toGoal / reach;
    // Keep a sliver of bend at full stretch so the plane of the limb stays defined.
    const float dist = Mathf::Clamp(reach, std::fabs(lab - lbc) + 1e-4f, lab + lbc - 1e-4f);

    // The way the middle joint sticks out from the line through the limb's ends.
    Vector3 bend = Vector3::ProjectOnPlane(b - a, c - a);
    if (bend.Magnitude() < 1e-3f * lab) {
        bend = bendHint;
    }
    // The bend was measured against the current end, so it is projected again to stand at right
    // angles to the direction of the goal.
    Vector3 pole = Vector3::ProjectOnPlane(bend, dir);
    pole = pole.Magnitude() > kTiny ? pole.Normalized() : AnyPerpendicular(dir);

    // Law of cosines: x is how far along dir the middle joint lies, h how far out along pole.
    // Lengths 3 and 4 with dist 5 give x = 18 / 10 = 1.8 and h = sqrt(9 - 3.24) = 2.4.
    const float x = (lab * lab - lbc * lbc + dist * dist) / (2.0f * dist);
    const float h = std::sqrt(std::max(0.0f, lab * lab - x * x));
    const Vector3 joint = a + dir * x + pole * h;
    upper.SetRotation(Quaternion::FromToRotation(b - a, joint - a) * upper.Rotation());

    // Turning the upper bone has moved the joints below it, so b and c are stale here.
    const Vector3 b2 = middle.Position();
    const Vector3 c2 = end.Position();
    const Vector3 tip = a + dir * dist;
    middle.SetRotation(Quaternion::FromToRotation(c2 - b2, tip - b2) * middle.Rotation());
}

void HumanIK::Aim(Transform& bone, Vector3 localForward, Vector3 target, float weight,
                  Vector3 bodyForward, float maxAngle) {
    weight = Mathf::Clamp01(weight);
    if (weight <= 0.0f) {
        return;
    }
    Vector3 want = (target - bone.Position()).Normalized();
    if (want == Vector3::Zero()) {
        return;
    }
    const float off = Vector3::Angle(bodyForward, want);
    // Turning by maxAngle / off stops on the limit: 90 degrees off with a limit of 60 makes two
    // thirds of the turn.
    if (off > maxAngle && off > 0.0f) {
        const Quaternion full = Quaternion::FromToRotation(bodyForward, want);
        want = (Quaternion::Slerp(Quaternion::Identity(), full, maxAngle / off) * bodyForward)
                   .Normalized();
    }
    const Vector3 now = bone.Rotation() * localForward;
    const Quaternion turn = Quaternion::FromToRotation(now, want);
    bone.SetRotation(Quaternion::Slerp(Quaternion::Identity(), turn, weight) * bone.Rotation());
}

}  // namespace engine
