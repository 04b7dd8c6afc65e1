/*
 * Sets foot and look-at goals on a humanoid animator. Init must run first: it stores the animator,
 * the foot bones, the ray length and the layer mask that foot placement reads. FootIK passes the
 * animation's weights to the animator and lets PlaceFoot find the ground and set the goal for each
 * foot that has a pivot. HeadIK works apart from that and sets the look-at weights and position.
 * Each does nothing while `active` or its own switch is off.
 */
#include "game/player/InverseKinematics.h"

#include "engine/animation/Animator.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "game/player/BodyRaycast.h"

namespace Korvex {

namespace {

// Adds thigh and shin instead of measuring straight from hip to foot, so a bent knee at Init does
// not shorten the result: 0.45 and 0.40 give 0.85 in any pose. A missing bone gives 0.
float LegLength(engine::Animator& animator, engine::HumanBodyBones upper,
                engine::HumanBodyBones lower, engine::HumanBodyBones foot) {
    engine::Transform* u = animator.GetBoneTransform(upper);
    engine::Transform* l = animator.GetBoneTransform(lower);
    engine::Transform* f = animator.GetBoneTransform(foot);
    if (!u || !l || !f) {
        return 0.0f;
    }
    return engine::Vector3::Distance(u->Position(), l->Position()) +
           engine::Vector3::Distance(l->Position(), f->Position());
}

}  // namespace

void InverseKinematics::Init(engine::Animator& target) {
    animator = &target;
    leftFoot = target.GetBoneTransform(engine::HumanBodyBones::LeftFoot);
    rightFoot = target.GetBoneTransform(engine::HumanBodyBones::RightFoot);
    // The left leg is measured for both feet, which takes the legs to be equally long.
    m_FootRayLength =
        LegLength(target, engine::HumanBodyBones::LeftUpperLeg,
                  engine::HumanBodyBones::LeftLowerLeg, engine::HumanBodyBones::LeftFoot);
    const int playerLayer = engine::LayerMask::NameToLayer("Player");
    // Sets every bit except the player's: layer 8 gives ~(1 << 8). A negative index means there is
    // no such layer, and all bits stay set. The remainder keeps the shift within the 32 bits of
    // the mask.
    ignoreLayer = playerLayer >= 0 ? ~(1 << (playerLayer % 32)) : ~0;
}

void InverseKinematics::FootIK() {
    engine::Animator* anim = animator.Get();
    if (!active || !footIKActive || !anim || !leftFoot || !rightFoot) {
        return;
    }
    // Read anew on each call, so the animation can fade planting in and out over a step. One
    // weight serves both position and rotation of a foot, which keeps the two in step.
    leftFootWeight = anim->GetFloat("IK Left Foot");
    rightFootWeight = anim->GetFloat("IK Right Foot");
    anim->SetIKPositionWeight(engine::AvatarIKGoal::LeftFoot, leftFootWeight);
    anim->SetIKRotationWeight(engine::AvatarIKGoal::LeftFoot, leftFootWeight);
    anim->SetIKPositionWeight(engine::AvatarIKGoal::RightFoot, rightFootWeight);
    anim->SetIKRotationWeight(engine::AvatarIKGoal::RightFoot, rightFootWeight);
    // A foot without a pivot still has its weights set above; only its goal is left alone.
    if (leftFootPivot) {
        PlaceFoot(static_cast<int>(engine::AvatarIKGoal::LeftFoot), *leftFootPivot, *leftFoot);
    }
    if (rightFootPivot) {
        PlaceFoot(static_cast<int>(engine::AvatarIKGoal::RightFoot), *rightFootPivot, *rightFoot);
    }
}

// Relies on FootIK having checked the animator and the foot bones, and dereferences them without a
// test. When the ray misses, it returns before setting a goal.
bool InverseKinematics::PlaceFoot(int goal, const engine::Transform& pivot,
                                  const engine::Transform& foot) {
    engine::RaycastHit hit;
    // The ray starts at the pivot, not at the foot bone, so the pivot must sit above the ground
    // for the ray to reach it.
    if (!BodyRaycast::Raycast(animator->GetTransform(), pivot.Position(), engine::Vector3::Down(),
                              hit, m_FootRayLength, ignoreLayer,
                              engine::QueryTriggerInteraction::Ignore)) {
        return false;
    }
    const engine::Quaternion footRotation = foot.Rotation();
    // The turn that takes the foot's up axis onto the ground normal is applied in world space on
    // top of the bone's rotation. An upright foot on level ground gets no turn and keeps its
    // rotation.
    engine::Quaternion rotation =
        engine::Quaternion::FromToRotation(foot.Up(), hit.normal) * footRotation;
    // Only the y component is taken from the bone; the other three stay.
    rotation.y = footRotation.y;
    const engine::Vector3 bone = foot.Position();
    // Only the height comes from the ground; x and z stay with the animated bone. A bone at (1,
    // 0.3, 2) over ground at 0.1 with offsetY 0.05 gets the goal (1, 0.15, 2).
    const engine::Vector3 position =
        engine::Vector3{bone.x, hit.point.y, bone.z} + engine::Vector3::Up() * offsetY;
    const auto ikGoal = static_cast<engine::AvatarIKGoal>(goal);
    animator->SetIKPosition(ikGoal, position);
    animator->SetIKRotation(ikGoal, rotation);
    return true;
}

void InverseKinematics::HeadIK() {
    engine::Animator* anim = animator.Get();
    if (!active || !headIKActive || !anim) {
        return;
    }
    // Set even without a lookTarget; in that case no new look-at position is given.
    anim->SetLookAtWeight(upperBodyIKWeight, bodyIKWeight, headIKWeight, eyesIKWeight, clampWeight);
    if (lookTarget) {
        anim->SetLookAtPosition(lookTarget->Position());
    }
}

void InverseKinematics::Register(engine::TypeRegistry& registry) {
    registry.Record<InverseKinematics>("InverseKinematics")
        .Field("leftFootPivot", &InverseKinematics::leftFootPivot)
        .Field("rightFootPivot", &InverseKinematics::rightFootPivot)
        .Field("offsetY", &InverseKinematics::offsetY)
        .Field("lookTarget", &InverseKinematics::lookTarget)
        .Field("upperBodyIKWeight", &InverseKinematics::upperBodyIKWeight)
        .Field("bodyIKWeight", &InverseKinematics::bodyIKWeight)
        .Field("headIKWeight", &InverseKinematics::headIKWeight)
        .Field("eyesIKWeight", &InverseKinematics::eyesIKWeight)
        .Field("clampWeight", &InverseKinematics::clampWeight)
        .Field("active", &InverseKinematics::active)
        .Field("footIKActive", &InverseKinematics::footIKActive)
        .Field("headIKActive", &InverseKinematics::headIKActive);
}

}  // namespace Korvex
