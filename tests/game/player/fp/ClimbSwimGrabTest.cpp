#include <gtest/gtest.h>

#include <string>

#include "FpTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/device/KeyCode.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FPController.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using engine::Vector3;

// --- ladders -------------------------------------------------------------------------------------

struct LadderCase {
    const char* what;
    float pitch;  // degrees, positive looks down
    float v;      // stick forward
    float climb;  // sign of the height change: 1 up, -1 down
};

class LadderClimb : public ::testing::TestWithParam<LadderCase> {};

// Columns: case, camera pitch, stick forward, direction of the climb. The threshold is a
// forward direction 0.4 below the horizon, about 23.6 degrees down.
INSTANTIATE_TEST_SUITE_P(Table, LadderClimb,
                         ::testing::Values(LadderCase{"level_forward", 0.0f, 1.0f, 1.0f},
                                           LadderCase{"slightly_down_forward", 20.0f, 1.0f, 1.0f},
                                           LadderCase{"past_threshold_forward", 30.0f, 1.0f, -1.0f},
                                           LadderCase{"looking_up_forward", -40.0f, 1.0f, 1.0f},
                                           LadderCase{"level_back", 0.0f, -1.0f, -1.0f},
                                           LadderCase{"past_threshold_back", 40.0f, -1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(LadderClimb, ForwardClimbsDownOnlyWhenLookingLowerThanTheThreshold) {
    const LadderCase& c = GetParam();
    FpWorld w;
    w.Settle();
    // Off the ground, so a climb down is not stopped by it.
    w.Player().GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    w.Place("Templates/Ladder", {0.0f, 0.0f, 0.0f});
    w.RunFrames(2);
    ASSERT_TRUE(w.Controller().FPClimb().OnLadder());
    w.Eye().SetLocalRotation(engine::Quaternion::Euler(c.pitch, 0.0f, 0.0f));
    const Vector3 start = w.Player().GetTransform().Position();
    w.Stick(0.0f, c.v);
    w.RunFrames(10);
    const Vector3 moved = w.Player().GetTransform().Position() - start;
    // 10 frames at climbing speed 2, up or down, and as far towards (or away from) the ladder.
    EXPECT_NEAR(moved.y, c.climb * 0.4f, 0.01f);
    EXPECT_NEAR(moved.z, c.v * 0.4f, 0.01f);
}

TEST(FPClimbTest, AfterJumpingOffTheLadderStaysUnusableUntilItsTriggerIsLeft) {
    FpWorld w;
    w.Settle();
    w.Place("Templates/Ladder", {0.0f, 0.0f, 0.0f});
    w.RunFrames(2);
    FPClimb& climb = w.Controller().FPClimb();
    ASSERT_TRUE(climb.OnLadder());
    w.Tap(KeyCode::Space);
    ASSERT_FALSE(climb.OnLadder());
    // Still inside the trigger: no re-attach.
    w.RunFrames(30);
    EXPECT_FALSE(climb.OnLadder());
    EXPECT_FALSE(climb.UseLadder());
    // Walk out of it (the trigger reaches 0.75 to the side), then back in.
    w.Stick(1.0f, 0.0f);
    ASSERT_TRUE(w.RunUntil([&] { return climb.UseLadder(); }, 100));
    EXPECT_GT(w.Player().GetTransform().Position().x, 0.75f);
    w.Stick(-1.0f, 0.0f);
    EXPECT_TRUE(w.RunUntil([&] { return climb.OnLadder(); }, 100));
}

TEST(FPClimbTest, ClimbingUpSoundsTheLadderSurface) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Place("Templates/LadderWall", {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(w.Controller().FPClimb().OnLadder());
    const int attached = w.FrameIndex();
    w.Stick(0.0f, 1.0f);
    w.RunSeconds(1.0);
    // Up the wall of the ladder, a rung sound every 0.4 s of climbing at full forward, by the
    // trigger's "Metal" surface.
    EXPECT_GT(w.Player().GetTransform().Position().y, FpWorld::kStandingY + 1.9f);
    ASSERT_EQ(w.CountHeard("Audio/Rung"), 2);
    for (const auto& heard : w.HeardSounds()) {
        EXPECT_GT(heard.frame, attached);
        EXPECT_EQ(heard.clip, FpWorld::Clip("Audio/Rung").get());
    }
}

// --- swimming ------------------------------------------------------------------------------------

struct SwimCase {
    const char* what;
    float h;
    float v;
    float dz;     // movement along the view over the run
    bool stroke;  // stroke sounds play
};

class SwimStroke : public ::testing::TestWithParam<SwimCase> {};

// Columns: case, stick x, stick y, movement along +z, stroke sounds.
INSTANTIATE_TEST_SUITE_P(Table, SwimStroke,
                         ::testing::Values(SwimCase{"full_forward", 0.0f, 1.0f, 2.0f, true},
                                           SwimCase{"full_back", 0.0f, -1.0f, -2.0f, true},
                                           SwimCase{"half_forward", 0.0f, 0.5f, 0.0f, true},
                                           SwimCase{"sideways_only", 1.0f, 0.0f, 0.0f, true},
                                           SwimCase{"no_input", 0.0f, 0.0f, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(SwimStroke, OnlyAFullStrokeMovesTheBody) {
    const SwimCase& c = GetParam();
    FpWorld w;
    w.Settle();
    w.Place("Templates/Pool", {0.0f, 0.0f, 0.0f});
    w.RunFrames(2);
    ASSERT_TRUE(w.Controller().FPSwimming().IsSwim());
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    const Vector3 start = w.Player().GetTransform().Position();
    w.Stick(c.h, c.v);
    w.RunSeconds(1.0);
    const Vector3 moved = w.Player().GetTransform().Position() - start;
    EXPECT_NEAR(moved.z, c.dz, 0.05f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // No gravity while swimming: the body floats where the strokes leave it.
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
    EXPECT_EQ(w.CountHeard("Audio/Stroke") > 0, c.stroke);
}

TEST(FPSwimmingTest, TheEntryMarkerSoundsEveryFrameOfContactAndLeavingTheWaterEndsTheSwim) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Place("Templates/Pool", {0.0f, 0.0f, 0.0f});
    w.RunFrames(4);
    // One splash for each frame the camera was in the marker (the first frame of the placing
    // ran before physics saw the pool).
    EXPECT_GE(w.CountHeard("Audio/Splash"), 4);
    ASSERT_TRUE(w.Controller().FPSwimming().IsSwim());
    // Leaving the water trigger ends the swim; the body falls again.
    w.Player().GetTransform().SetPosition({10.0f, 3.0f, 0.0f});
    w.RunFrames(3);
    EXPECT_FALSE(w.Controller().FPSwimming().IsSwim());
    EXPECT_TRUE(w.RunUntil([&] { return w.Body().IsGrounded(); }, 200));
}

// Holding jump in the water rises to the surface and treads water there: the swim goes on.
TEST(FPSwimmingTest, HoldingJumpAtTheSurfaceTreadsWater) {
    FpWorld w;
    w.Settle();
    w.Place("Templates/Pool", {0.0f, 0.0f, 0.0f});  // the water's top at y = 2
    w.RunFrames(4);
    ASSERT_TRUE(w.Controller().FPSwimming().IsSwim());
    w.Hold(KeyCode::Space);
    w.RunSeconds(3.0);
    EXPECT_TRUE(w.Controller().FPSwimming().IsSwim());
    EXPECT_NEAR(w.Eye().Position().y, 2.0f, 0.05f) << "the eye at the surface";
    w.Let(KeyCode::Space);
    w.RunSeconds(1.0);
    EXPECT_TRUE(w.Controller().FPSwimming().IsSwim());
}

// --- grabbing ------------------------------------------------------------------------------------

struct ReleaseCase {
    const char* what;
    KeyCode key;
    float forwardSpeed;  // of the object just after the press
};

class GrabRelease : public ::testing::TestWithParam<ReleaseCase> {};

// Columns: case, the key pressed while holding, the object's speed along the view right after.
INSTANTIATE_TEST_SUITE_P(Table, GrabRelease,
                         ::testing::Values(ReleaseCase{"throw", KeyCode::Mouse0, 8.0f},
                                           ReleaseCase{"drop", KeyCode::G, 0.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(GrabRelease, TheObjectLeavesTheHandInTheStepOfThePress) {
    const ReleaseCase& c = GetParam();
    FpWorld w;
    w.Settle();
    const float eyeY = w.Eye().Position().y;
    engine::GameObject& crate = w.Place("Templates/Crate", {0.0f, eyeY, 2.5f});
    auto* body = crate.GetComponent<engine::Rigidbody>();
    FPGrab& grab = w.Controller().FPGrab();

    w.Tap(KeyCode::G);
    ASSERT_TRUE(grab.IsGrab());
    EXPECT_EQ(grab.GrabObject(), &crate);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    // Carried 1.5 in front of the camera.
    w.RunFrames(40);
    EXPECT_NEAR(crate.GetTransform().Position().z, 1.5f, 0.01f);

    w.Hold(c.key);
    w.Frame();
    EXPECT_FALSE(grab.IsGrab());
    EXPECT_EQ(grab.GrabObject(), nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    EXPECT_NEAR(body->Velocity().z, c.forwardSpeed, 0.01f);
    w.Let(c.key);
    // No longer carried: turning away leaves it behind.
    w.Player().GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    const float z = crate.GetTransform().Position().z;
    w.RunFrames(5);
    EXPECT_GE(crate.GetTransform().Position().z, z);
}

TEST(FPGrabTest, AnObjectWithoutABodyCannotBeHeld) {
    FpWorld w;
    w.Settle();
    w.Place("Templates/Statue", {0.0f, w.Eye().Position().y, 2.0f});
    w.Tap(KeyCode::G);
    EXPECT_FALSE(w.Controller().FPGrab().IsGrab());
}

}  // namespace
}  // namespace Korvex::testing
