/*
 * Checks that foot goals and a look target bend the skeleton on top of the animated pose. A helper
 * component copies its fields into the Animator whenever the IK callback runs, so a test changes
 * those fields between frames and one h->Frame() carries them through. The results are read back
 * from the bones' world positions and rotations.
 */
#include <gtest/gtest.h>

#include "AnimationFixture.h"

namespace engine::testing {
namespace {

// Sets the IK goals in the IK pass, the way game code does.
class GoalSetter : public Component {
public:
    Vector3 footGoal;
    // Weights start at zero, so a test turns on only the goals it needs.
    float footWeight = 0.0f;
    Quaternion footRotation;
    float footRotationWeight = 0.0f;
    Vector3 lookAt;
    float lookWeight = 0.0f;
    float clamp = 0.0f;
    void OnAnimatorIK(int) override {
        // The Animator must sit on the same object, as it does on a Walker.
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::LeftFoot, footGoal);
        a->SetIKPositionWeight(AvatarIKGoal::LeftFoot, footWeight);
        a->SetIKRotation(AvatarIKGoal::LeftFoot, footRotation);
        a->SetIKRotationWeight(AvatarIKGoal::LeftFoot, footRotationWeight);
        a->SetLookAtPosition(lookAt);
        a->SetLookAtWeight(lookWeight, 0.0f, 1.0f, 0.0f, clamp);
    }
};

using AnimatorIKTest = AnimationFixture;

TEST_F(AnimatorIKTest, FootIKPlantsAFootOnARaisedStepWithTheKneeBentForward) {
    GameObject* go = Walker();
    go->GetTransform().SetPosition({2, 0, 3});
    auto* goals = go->AddComponent<GoalSetter>();
    Transform& hip = Bone(go, "Hips/LeftUpLeg");
    Transform& knee = Bone(go, "Hips/LeftUpLeg/LeftLeg");
    Transform& foot = Bone(go, "Hips/LeftUpLeg/LeftLeg/LeftFoot");
    Transform& otherFoot = Bone(go, "Hips/RightUpLeg/RightLeg/RightFoot");
    // Copies taken before the frame; the Transform references above read the live pose afterwards.
    const Vector3 hipAt = hip.Position();
    const Vector3 otherAt = otherFoot.Position();
    // The foot rests at 0.1 m; the step's top is 0.35 m up, a little ahead.
    goals->footGoal = {1.9f, 0.45f, 3.1f};
    // The goal is about 0.56 m from the hip, well inside the 0.9 m leg, so only a bent knee can
    // reach it.
    goals->footWeight = 1.0f;
    goals->footRotation = Quaternion::Euler(-20, 0, 0);
    goals->footRotationWeight = 1.0f;
    h->Frame();

    EXPECT_NEAR(Vector3::Distance(foot.Position(), goals->footGoal), 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(foot.Rotation(), goals->footRotation), 0.0f, 0.1f);
    EXPECT_NEAR(Vector3::Distance(hip.Position(), hipAt), 0.0f, 1e-5f) << "the hip stays";
    EXPECT_NEAR(Vector3::Distance(hip.Position(), knee.Position()), 0.45f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(knee.Position(), foot.Position()), 0.45f, 1e-4f);
    EXPECT_GT(knee.Position().z, 3.1f) << "the knee bends the way the body faces";
    EXPECT_NEAR(Vector3::Distance(otherFoot.Position(), otherAt), 0.0f, 1e-5f)
        << "the other leg has no goal";

    // Half weight from the animated 0.1 m gives 0.275 m; starting from last frame's 0.45 m would
    // leave the foot at 0.45 m.
    goals->footWeight = 0.5f;
    goals->footRotationWeight = 0.0f;
    h->Frame();
    EXPECT_NEAR(foot.Position().y, (0.1f + 0.45f) / 2, 1e-3f)
        << "half weight goes halfway from the animated pose, not from last frame's";

    goals->footWeight = 0.0f;
    h->Frame();
    EXPECT_NEAR(Vector3::Distance(foot.Position(), {1.9f, 0.1f, 3.0f}), 0.0f, 1e-4f)
        << "without a goal the leg is back in its pose";
}

TEST_F(AnimatorIKTest, AGoalOutOfReachStretchesTheLegTowardsIt) {
    GameObject* go = Walker();
    auto* goals = go->AddComponent<GoalSetter>();
    // The hip is 1 m up, so this goal lies 3 m straight below it, beyond the 0.9 m the two bones
    // can span.
    goals->footGoal = {-0.1f, -2.0f, 0.0f};
    goals->footWeight = 1.0f;
    h->Frame();
    const Vector3 hip = Bone(go, "Hips/LeftUpLeg").Position();
    const Vector3 foot = Bone(go, "Hips/LeftUpLeg/LeftLeg/LeftFoot").Position();
    EXPECT_NEAR(Vector3::Distance(hip, foot), 0.9f, 1e-3f);
    EXPECT_NEAR(foot.x, -0.1f, 1e-3f);
    EXPECT_LT(foot.y, hip.y);
}

TEST_F(AnimatorIKTest, TheHeadTurnsToTheLookTargetWithinTheClamp) {
    // Columns: target direction (degrees right of the body's facing), clamp weight, expected
    // turn of the head.
    const float cases[][3] = {{60, 0.0f, 60}, {135, 0.0f, 135}, {135, 0.5f, 90}, {45, 1.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " degrees, clamp " << c[1]);
        SetUp();
        GameObject* go = Walker();
        auto* goals = go->AddComponent<GoalSetter>();
        Transform& head = Bone(go, "Hips/Spine/Head");
        // The target is 3 m out from the head at the row's angle, worked out before the frame
        // turns the head.
        goals->lookAt = head.Position() + Quaternion::Euler(0, c[0], 0) * Vector3::Forward() * 3.0f;
        goals->lookWeight = 1.0f;
        // The rows fit a limit of (1 - clamp) * 180 degrees: at 0.5 the limit is 90, so 135 is cut
        // to 90, and at 1 no turn is left.
        goals->clamp = c[1];
        h->Frame();
        const Vector3 facing = head.Rotation() * Vector3::Forward();
        EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), facing, Vector3::Up()), c[2], 0.5f);
    }
}

}  // namespace
}  // namespace engine::testing
