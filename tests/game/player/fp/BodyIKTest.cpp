#include <gtest/gtest.h>

#include <string>

#include "FpTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/device/KeyCode.h"
#include "game/player/FPSBody.h"

namespace Korvex::testing {
namespace {

using engine::AvatarIKGoal;
using engine::KeyCode;
using engine::Vector3;

// The yard's player with a first-person body: a humanoid skeleton whose legs are 0.82 long, a
// foot pivot 0.5 above each foot, foot goals 0.05 above the ground found.
struct Walker {
    FpWorld world{"Templates/Walker"};
    engine::GameObject& body = world.Player().GetTransform().Find("Body")->GetGameObject();
    engine::Animator& animator = *body.GetComponent<engine::Animator>();
    FPSBody& fpsBody = *body.GetComponent<FPSBody>();

    Walker() { world.Settle(); }
};

// --- animation parameters ------------------------------------------------------------------------

struct ParamCase {
    const char* what;
    float h;
    float v;
    bool run;
    float speed;
    float direction;
};

class BodyParameters : public ::testing::TestWithParam<ParamCase> {};

// Columns: case, stick x and y, "Run" held, "Speed" and "Direction" written.
INSTANTIATE_TEST_SUITE_P(
    Table, BodyParameters,
    ::testing::Values(ParamCase{"walking_diagonally", 0.5f, 0.8f, false, 0.8f, 0.5f},
                      ParamCase{"running_at_any_deflection", 0.0f, 0.3f, true, 2.0f, 0.0f},
                      ParamCase{"backing_does_not_run", 0.0f, -1.0f, true, -1.0f, 0.0f},
                      ParamCase{"strafing_does_not_run", -1.0f, 0.0f, true, 0.0f, -1.0f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(BodyParameters, TheStickDrivesTheBodyAndItsReleaseKeepsTheLastValues) {
    const ParamCase& c = GetParam();
    Walker w;
    if (c.run) {
        w.world.Hold(KeyCode::LeftShift);
    }
    w.world.Stick(c.h, c.v);
    w.world.RunFrames(5);
    EXPECT_FLOAT_EQ(w.animator.GetFloat("Speed"), c.speed);
    EXPECT_FLOAT_EQ(w.animator.GetFloat("Direction"), c.direction);
    w.world.Stick(0.0f, 0.0f);
    w.world.RunFrames(5);
    EXPECT_FLOAT_EQ(w.animator.GetFloat("Speed"), c.speed);
    EXPECT_FLOAT_EQ(w.animator.GetFloat("Direction"), c.direction);
}

TEST(FPSBodyTest, CrouchingRaisesTheModelAsTheCapsuleSinks) {
    Walker w;
    engine::Transform& model = w.body.GetTransform();
    w.world.Hold(KeyCode::LeftControl);
    w.world.Frame();
    EXPECT_TRUE(w.animator.GetBool("IsCrouching"));
    // 7 units a second towards the crouched height.
    EXPECT_NEAR(model.LocalPosition().y, -0.9f + 0.14f, 1e-4f);
    w.world.RunFrames(10);
    EXPECT_FLOAT_EQ(model.LocalPosition().y, -0.45f);
    w.world.Let(KeyCode::LeftControl);
    w.world.RunFrames(10);
    EXPECT_FALSE(w.animator.GetBool("IsCrouching"));
    EXPECT_FLOAT_EQ(model.LocalPosition().y, -0.9f);
}

// --- foot placement ------------------------------------------------------------------------------

struct FootCase {
    const char* what;
    const char* obstacle;  // placed under the left pivot; empty for none
    float lift;            // how far the body floats above its standing height
    float goalY;           // expected height of the left foot goal; NAN: not set
    bool ownBody = false;  // the obstacle is made part of the player's own hierarchy
};

class FootPlacement : public ::testing::TestWithParam<FootCase> {};

// Columns: case, what stands under the left foot, the body's lift, the goal's height, whether
// it belongs to the player's own body (a leg collider, say). The ground's top is at 0; the
// steps' tops at 0.3 + their place.
INSTANTIATE_TEST_SUITE_P(
    Table, FootPlacement,
    ::testing::Values(
        FootCase{"ground", "", 0.0f, 0.05f}, FootCase{"a_step", "Templates/Step", 0.0f, 0.35f},
        FootCase{"the_players_own_layer_is_passed", "Templates/PlayerStep", 0.0f, 0.05f},
        FootCase{"triggers_are_passed", "Templates/TriggerStep", 0.0f, 0.05f},
        FootCase{"the_bodys_own_colliders_are_passed", "Templates/Step", 0.0f, 0.05f, true},
        FootCase{"ground_beyond_the_leg", "", 2.0f, NAN}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(FootPlacement, TheFootGoalSitsOnWhatTheRayFindsWithinTheLeg) {
    const FootCase& c = GetParam();
    Walker w;
    EXPECT_NEAR(w.fpsBody.inverseKinematics.FootRayLength(), 0.82f, 1e-4f);
    // Held still, so the capsule neither moves nor settles onto what is placed.
    w.world.Controller().lockMovement = true;
    w.world.Player().GetTransform().SetPosition({0.0f, FpWorld::kStandingY + c.lift, 0.0f});
    if (*c.obstacle) {
        engine::GameObject& obstacle = w.world.Place(c.obstacle, {-0.1f, 0.0f, 0.0f});
        if (c.ownBody) {
            obstacle.GetTransform().SetParent(&w.body.GetTransform(), true);
        }
    }
    const Vector3 sentinel{99.0f, 99.0f, 99.0f};
    w.animator.SetIKPosition(AvatarIKGoal::LeftFoot, sentinel);
    w.world.Frame();
    const Vector3 goal = w.animator.GetIKPosition(AvatarIKGoal::LeftFoot);
    if (std::isnan(c.goalY)) {
        EXPECT_EQ(goal, sentinel);
        return;
    }
    EXPECT_NEAR(goal.y, c.goalY, 1e-3f);
    // Under the foot bone, whatever the pivot.
    const engine::Transform* foot = w.animator.GetBoneTransform(engine::HumanBodyBones::LeftFoot);
    EXPECT_NEAR(goal.x, foot->Position().x, 1e-4f);
    EXPECT_NEAR(goal.z, foot->Position().z, 1e-4f);
}

TEST(InverseKinematicsTest, SwitchedOffItSetsNoGoal) {
    Walker w;
    w.fpsBody.inverseKinematics.SetFootIKActive(false);
    const Vector3 sentinel{99.0f, 99.0f, 99.0f};
    w.animator.SetIKPosition(AvatarIKGoal::RightFoot, sentinel);
    w.world.Frame();
    EXPECT_EQ(w.animator.GetIKPosition(AvatarIKGoal::RightFoot), sentinel);
    w.fpsBody.inverseKinematics.SetFootIKActive(true);
    w.world.Frame();
    EXPECT_NEAR(w.animator.GetIKPosition(AvatarIKGoal::RightFoot).y, 0.05f, 1e-3f);
}

}  // namespace
}  // namespace Korvex::testing
