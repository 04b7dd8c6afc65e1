// Index of this file:
//   [SECTION] records
//   [SECTION] moving
//   [SECTION] jumping
//   [SECTION] looking
//   [SECTION] faults

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RbTestSupport.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/player/MovementSettings.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using engine::Vector3;

float Horizontal(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Yaw of a horizontal direction in degrees, 0 along +z, positive towards +x.
float Yaw(Vector3 v) {
    // With x as the first argument zero lies along +z: (0, 0, 5) gives 0 and (5, 0, 0) gives 90.
    return std::atan2(v.x, v.z) * engine::Mathf::kRad2Deg;
}

// The difference wrapped to -180 to 180 degrees, so a small turn across zero stays small: 359
// against 1 gives -2, not 358.
float AngleDiff(float a, float b) {
    return std::remainder(a - b, 360.0f);
}

// =================================================================================================
// [SECTION] records

TEST(RigidbodyControllerRecords, CreatedWithTheirDefaults) {
    // The bare object brings no template values, so the fields read below hold what the types
    // themselves set; the yard's player template, for one, jumps with 10 instead of 30.
    RbWorld world("");
    RigidbodyFirstPersonController& c =
        *world.Player().AddComponent<RigidbodyFirstPersonController>();
    const MovementSettings& m = c.movementSettings;
    EXPECT_EQ(m.ForwardSpeed, 8.0f);
    EXPECT_EQ(m.BackwardSpeed, 4.0f);
    EXPECT_EQ(m.StrafeSpeed, 4.0f);
    EXPECT_EQ(m.RunMultiplier, 2.0f);
    EXPECT_EQ(m.RunKey, KeyCode::LeftShift);
    EXPECT_EQ(static_cast<int>(m.RunKey), 304);
    EXPECT_EQ(m.JumpForce, 30.0f);
    EXPECT_EQ(m.CurrentTargetSpeed, 8.0f);
    EXPECT_FALSE(m.Running());
    EXPECT_EQ(c.advancedSettings.groundCheckDistance, 0.01f);
    EXPECT_EQ(c.advancedSettings.stickToGroundHelperDistance, 0.5f);
    EXPECT_FALSE(c.advancedSettings.airControl);
    EXPECT_EQ(c.advancedSettings.shellOffset, 0.0f);
    EXPECT_EQ(c.mouseLook.XSensitivity, 2.0f);
    EXPECT_EQ(c.mouseLook.YSensitivity, 2.0f);
    EXPECT_TRUE(c.mouseLook.clampVerticalRotation);
    EXPECT_EQ(c.mouseLook.MinimumX, -90.0f);
    EXPECT_EQ(c.mouseLook.MaximumX, 90.0f);
    EXPECT_FALSE(c.mouseLook.smooth);
    EXPECT_EQ(c.mouseLook.smoothTime, 5.0f);
    EXPECT_TRUE(c.mouseLook.lockCursor);
    EXPECT_TRUE(c.mouseLook.CursorIsLocked());
}

// Between 0 and 90 degrees the factor is 1 - angle / 90, so 30 gives 2/3 and 60 gives 1/3. Outside
// that range the end values hold: -30 still gives 1 and 120 gives 0.
TEST(RigidbodyControllerRecords, SlopeCurvePushesFullyOnFlatGroundAndFallsLinearlyToNone) {
    const engine::AnimationCurve curve = MovementSettings{}.SlopeCurveModifier;
    // slope angle (degrees) | push factor
    const struct {
        float angle;
        float factor;
    } cases[] = {{-90.0f, 1.0f}, {-30.0f, 1.0f},       {0.0f, 1.0f},  {30.0f, 2.0f / 3.0f},
                 {45.0f, 0.5f},  {60.0f, 1.0f / 3.0f}, {90.0f, 0.0f}, {120.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.angle), c.factor, 1e-4f) << c.angle;
    }
}

// Each row updates a fresh MovementSettings directly, with the stick values passed as the
// argument. The world is there only for the run key, and a frame is run after each change of it.
TEST(RigidbodyControllerRecords, TargetSpeedByInputDirection) {
    RbWorld world("");
    // stick x | stick y | run key | target speed | running
    // (forward 8, backward 3, strafe 5, run x2)
    const struct {
        float x;
        float y;
        bool run;
        float target;
        bool running;
    } cases[] = {
        {1.0f, 0.0f, false, 5.0f, false},   // sideways: strafe
        {-0.2f, 0.0f, false, 5.0f, false},  // any sideways amount
        {0.0f, 1.0f, false, 8.0f, false},   // forward
        {0.7f, 0.7f, false, 8.0f, false},   // forward wins over strafing
        {-1.0f, 0.3f, false, 8.0f, false},  //
        {0.0f, -1.0f, false, 3.0f, false},  // backward
        {0.5f, -0.5f, false, 3.0f, false},  // backward wins over strafing
        {0.0f, 1.0f, true, 16.0f, true},    // the run key doubles it
        {1.0f, 0.0f, true, 10.0f, true},    //
        {0.0f, -0.1f, true, 6.0f, true},    //
    };
    for (const auto& c : cases) {
        c.run ? world.Hold(KeyCode::LeftShift) : world.Let(KeyCode::LeftShift);
        world.Frame();
        MovementSettings m;
        m.ForwardSpeed = 8.0f;
        m.BackwardSpeed = 3.0f;
        m.StrafeSpeed = 5.0f;
        // No row expects 99, so an update that left the target alone could not pass by matching
        // the default of 8.
        m.CurrentTargetSpeed = 99.0f;
        m.UpdateDesiredTargetSpeed({c.x, c.y});
        EXPECT_EQ(m.CurrentTargetSpeed, c.target) << c.x << ", " << c.y << " run " << c.run;
        EXPECT_EQ(m.Running(), c.running) << c.x << ", " << c.y << " run " << c.run;
    }
}

TEST(RigidbodyControllerRecords, NoInputKeepsTheLastTargetAndRunning) {
    RbWorld world("");
    MovementSettings m;
    world.Hold(KeyCode::LeftShift);
    world.Frame();
    // Backward 4 doubled by the run key is 8, the same as the default target, so Running() below
    // is what shows that the state was kept.
    m.UpdateDesiredTargetSpeed({0.0f, -1.0f});
    ASSERT_EQ(m.CurrentTargetSpeed, 8.0f);
    // The run key is let go, but with no input nothing is updated.
    world.Let(KeyCode::LeftShift);
    world.Frame();
    m.UpdateDesiredTargetSpeed({0.0f, 0.0f});
    EXPECT_EQ(m.CurrentTargetSpeed, 8.0f);
    EXPECT_TRUE(m.Running());
    // Repeated updates with the run key held do not compound.
    world.Hold(KeyCode::LeftShift);
    world.Frame();
    // Each update starts from ForwardSpeed and not from the previous target: 8 x 2 stays 16, where
    // doubling the last result three times would reach 64.
    for (int i = 0; i < 3; ++i) {
        m.UpdateDesiredTargetSpeed({0.0f, 1.0f});
    }
    EXPECT_EQ(m.CurrentTargetSpeed, 16.0f);
}

// =================================================================================================
// [SECTION] moving

TEST(RigidbodyControllerMove, PushStopsOnceTheSquaredSpeedReachesTheTarget) {
    // run key | target speed
    const struct {
        bool run;
        float target;
    } cases[] = {{false, 8.0f}, {true, 16.0f}};
    for (const auto& c : cases) {
        RbWorld world;
        world.Settle();
        if (c.run) {
            world.Hold(KeyCode::LeftShift);
        }
        world.Stick(0.0f, 1.0f);
        world.Probe().steps.clear();
        world.RunFrames(150);
        EXPECT_EQ(world.Controller().Running(), c.run);
        EXPECT_EQ(world.Controller().movementSettings.CurrentTargetSpeed, c.target);
        int pushes = 0;
        float slowest = 1e9f;
        float fastest = 0.0f;
        for (size_t i = 0; i < world.Probe().steps.size(); ++i) {
            const StepRecord& s = world.Probe().steps[i];
            ASSERT_TRUE(s.grounded) << i;
            // The two velocities surround the controller's step alone, so drag and the
            // simulation's own changes stay out of the difference.
            const Vector3 push = s.velocity - s.before;
            // The push depends on the speed before it, not on the result: at 7.9 the walking body
            // still gets the full 4 and leaves with 11.9.
            const float before = s.before.Magnitude();
            if (before < c.target) {
                // Mass 2: an impulse of the target speed along the view.
                EXPECT_NEAR(push.z, c.target / 2.0f, 1e-3f) << i;
                EXPECT_NEAR(push.x, 0.0f, 1e-3f) << i;
                ++pushes;
            } else {
                EXPECT_NEAR(push.Magnitude(), 0.0f, 1e-4f) << i << " pushed at " << before;
            }
            // By step 100, 2 s in, the start is over and the speed cycles. When walking, 11.9
            // decays to about 10.7, 9.6, 8.7 and 7.8, and then the next push comes.
            if (i >= 100) {
                slowest = std::min(slowest, Horizontal(s.velocity));
                fastest = std::max(fastest, Horizontal(s.velocity));
            }
        }
        EXPECT_GT(pushes, 10);
        // Drag 5 takes a tenth a step; the push adds half the target below the target.
        EXPECT_LT(fastest, 1.5f * c.target + 1e-3f);
        EXPECT_GT(slowest, 0.85f * c.target);
        // 150 frames are 3 s, in which 8 m/s covers about 24 m; the bound asks for half of that.
        EXPECT_GT(world.Player().GetTransform().Position().z, 1.5f * c.target);
    }
}

TEST(RigidbodyControllerMove, ReleasedInputKeepsTheTargetBrakesByDragAndSleeps) {
    RbWorld world;
    world.Settle();
    world.Stick(0.0f, -1.0f);
    // Once up to speed, the controller's step leaves at least 4, since a slower body gets 2 more,
    // and one step of drag keeps 3.6 of that.
    world.RunFrames(60);
    ASSERT_GT(Horizontal(world.Body().Velocity()), 3.0f);
    world.Stick(0.0f, 0.0f);
    world.Probe().steps.clear();
    world.RunFrames(60);
    EXPECT_EQ(world.Controller().movementSettings.CurrentTargetSpeed, 4.0f);

    const auto& steps = world.Probe().steps;
    // The record count stands for "did not sleep"; the assertion after the loop turns that into a
    // failure before the index is used.
    size_t slept = steps.size();
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_TRUE(steps[i].grounded) << i;
        EXPECT_EQ(steps[i].drag, 5.0f) << i;
        if (steps[i].sleeping) {
            slept = i;
            break;
        }
        // `before` already contains the drag of the simulation that followed the previous record,
        // so neighbouring records are compared. Starting at 4, 14 such steps leave about 0.92.
        if (i > 0) {
            // Drag 5 over a 0.02 s step: a tenth of the speed.
            EXPECT_NEAR(Horizontal(steps[i].before), 0.9f * Horizontal(steps[i - 1].velocity),
                        1e-3f)
                << i;
        }
    }
    ASSERT_LT(slept, steps.size());
    ASSERT_GT(slept, 0u);
    // Put to sleep at the first step slower than 1, and not before.
    EXPECT_LT(steps[slept].before.Magnitude(), 1.0f);
    EXPECT_GE(steps[slept - 1].before.Magnitude(), 1.0f);
    EXPECT_EQ(steps[slept].velocity.Magnitude(), 0.0f);
    EXPECT_TRUE(world.Body().IsSleeping());
}

// The push is laid along the ground without losing length and then scaled by the slope factor: 4
// on the flat, 4 x 2/3 = 2.67 at 30 degrees. Projection alone would shorten the latter to 2.31.
TEST(RigidbodyControllerMove, GroundNormalAndPushFollowTheSlope) {
    // ground | slope of the ground (degrees) | push, fraction of the flat one
    const struct {
        bool ramp;
        float angle;
        float push;
    } cases[] = {{false, 0.0f, 1.0f}, {true, 30.0f, 2.0f / 3.0f}};
    for (const auto& c : cases) {
        RbWorld world;
        if (c.ramp) {
            world.Place("Templates/Ramp", {30.0f, 5.0f, 0.0f})
                .GetTransform()
                .SetRotation(engine::Quaternion::Euler(-30.0f, 0.0f, 0.0f));
            world.Player().GetTransform().SetPosition({30.0f, 6.5f, 0.0f});
            // Hands the poses set through the transforms to the physics, so the next step finds
            // the ramp and the body there.
            engine::Physics::SyncTransforms();
        }
        // Frictionless: on the ramp the body slides; measure soon after it lands.
        int frames = 0;
        // Runs at least one frame, so Grounded() is judged from a physics step at the new
        // position; gives up after 200.
        do {
            world.Frame();
        } while (!world.Controller().Grounded() && ++frames < 200);
        world.RunFrames(3);
        ASSERT_TRUE(world.Controller().Grounded());
        EXPECT_NEAR(Vector3::Angle(world.Controller().GroundContactNormal(), Vector3::Up()),
                    c.angle, 0.5f);
        world.Stick(0.0f, 1.0f);
        world.Probe().steps.clear();
        world.Frame();
        const StepRecord& s = world.Probe().steps.at(0);
        const Vector3 push = s.velocity - s.before;
        // Target 8, mass 2, along the ground.
        EXPECT_NEAR(push.Magnitude(), 4.0f * c.push, 1e-2f);
        EXPECT_NEAR(Vector3::Dot(push, world.Controller().GroundContactNormal()), 0.0f, 1e-3f);
    }
}

// =================================================================================================
// [SECTION] jumping

TEST(RigidbodyControllerJump, ZeroesTheVerticalVelocityAndPushesUp) {
    RbWorld world;
    world.Settle();
    world.Hold(KeyCode::Space);
    // The key is picked up after this frame's physics step, so the request is still pending here
    // and the next frame's step carries it out.
    world.Frame();
    EXPECT_TRUE(world.Controller().JumpRequested());
    world.Let(KeyCode::Space);
    // Whatever vertical speed the ground left the body with is replaced by the jump's.
    world.Body().SetVelocity({1.0f, 2.0f, 0.0f});
    world.Probe().steps.clear();
    world.Frame();
    const StepRecord& jump = world.Probe().steps.at(0);
    EXPECT_TRUE(jump.jumping);
    EXPECT_EQ(jump.drag, 0.0f);
    // Impulse 10 on mass 2.
    EXPECT_NEAR(jump.velocity.y, 5.0f, 1e-4f);
    EXPECT_NEAR(jump.velocity.x, 1.0f, 1e-4f);
    EXPECT_FALSE(world.Controller().JumpRequested());
}

TEST(RigidbodyControllerJump, AirborneUntilLandingWhichClearsJumping) {
    RbWorld world;
    world.Settle();
    world.Hold(KeyCode::Space);
    world.Frame();
    world.Let(KeyCode::Space);
    world.Probe().steps.clear();
    float highest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        world.Frame();
        highest = std::max(highest, world.Player().GetTransform().Position().y);
    }
    const auto& steps = world.Probe().steps;
    ASSERT_TRUE(steps.at(0).jumping);
    // The search starts after step 0, which is the takeoff itself, made from the ground.
    const auto landing = std::find_if(steps.begin() + 1, steps.end(),
                                      [](const StepRecord& s) { return s.grounded; });
    ASSERT_NE(landing, steps.end());
    // About 1.02 s of flight at 5 m/s up.
    const auto airborne = landing - steps.begin() - 1;
    // Up and down at 5 m/s takes 2 x 5 / 9.81 = 1.02 s, or 51 steps, near the middle of the
    // bounds.
    EXPECT_GT(airborne, 40);
    EXPECT_LT(airborne, 60);
    for (auto s = steps.begin() + 1; s != landing; ++s) {
        EXPECT_FALSE(s->grounded);
        EXPECT_TRUE(s->jumping);
        EXPECT_EQ(s->drag, 0.0f);
    }
    EXPECT_FALSE(landing->jumping);
    EXPECT_EQ(landing->drag, 5.0f);
    // 5² / 2g above standing: the first airborne step did not hold the body to the ground.
    EXPECT_GT(highest, RbWorld::kStandingY + 1.1f);
}

TEST(RigidbodyControllerJump, HeldJumpJumpsAgainOnEachLandingAndAnAirborneRequestIsDropped) {
    // jump key pattern | takeoffs within 4 s
    const struct {
        const char* pattern;
        int takeoffs;
    } cases[] = {{"held", 4}, {"once on the ground", 1}, {"again in the air", 1}};
    for (const auto& c : cases) {
        RbWorld world;
        world.Settle();
        world.Probe().steps.clear();
        const std::string pattern = c.pattern;
        for (int frame = 0; frame < 200; ++frame) {
            // Frame 20 is 0.4 s into a flight of about 1 s. A request kept until the landing would
            // give that row a second takeoff.
            const bool down =
                pattern == "held" || frame == 0 || (pattern == "again in the air" && frame == 20);
            down ? world.Hold(KeyCode::Space) : world.Let(KeyCode::Space);
            world.Frame();
        }
        // A landing step that jumps again keeps `Jumping` set: count the impulses.
        const auto takeoffs =
            std::count_if(world.Probe().steps.begin(), world.Probe().steps.end(),
                          [](const StepRecord& s) { return s.velocity.y - s.before.y > 4.0f; });
        // With the key held, each flight and landing take a little over 1 s, so takeoffs come at
        // about 0, 1, 2 and 3 s and a fifth would fall after the 200 frames.
        EXPECT_EQ(takeoffs, c.takeoffs) << c.pattern;
    }
}

// The body is lifted straight from rest on the ground, so step 0 is the first one off it. With a
// gap of 0.3 the downward speed of 2 is removed and the sideways 3 stays; at 0.7 the ground is out
// of the helper's reach, 0.5 by default, and the speed is untouched.
TEST(RigidbodyControllerJump, StickToGroundOnlyOnTheFirstStepOffTheGround) {
    // lift above the ground | vertical speed left after the controller's step
    const struct {
        float lift;
        float vertical;
    } cases[] = {{0.3f, 0.0f}, {0.7f, -2.0f}};
    for (const auto& c : cases) {
        RbWorld world;
        world.Settle();
        world.Player().GetTransform().SetPosition({0.0f, RbWorld::kStandingY + c.lift, 0.0f});
        engine::Physics::SyncTransforms();
        world.Body().SetVelocity({3.0f, -2.0f, 0.0f});
        world.Probe().steps.clear();
        world.RunFrames(2);
        const auto& steps = world.Probe().steps;
        ASSERT_FALSE(steps.at(0).grounded);
        EXPECT_NEAR(steps[0].velocity.y, c.vertical, 1e-4f) << c.lift;
        EXPECT_NEAR(steps[0].velocity.x, 3.0f, 1e-4f) << c.lift;
        EXPECT_EQ(steps[0].drag, 0.0f);
        // Airborne before the check: gravity keeps its hold.
        ASSERT_FALSE(steps.at(1).grounded) << c.lift;
        // A step of gravity adds about 0.2 downwards. Sticking again would bring the 0.3 row back
        // to 0, so the margin of 0.1 tells them apart.
        EXPECT_LT(steps[1].velocity.y, c.vertical - 0.1f) << c.lift;
    }
}

// =================================================================================================
// [SECTION] looking

TEST(RigidbodyControllerLook, NoTurnAtTimeScaleZero) {
    // time scale | the view turns
    const struct {
        float scale;
        bool turns;
    } cases[] = {{1.0f, true}, {0.25f, true}, {0.0f, false}};
    for (const auto& c : cases) {
        RbWorld world;
        world.Settle();
        // The scale is set through a static call, so it is put back below; the checks in between
        // use EXPECT, which carries on after a failure and still reaches the reset.
        engine::Time::SetTimeScale(c.scale);
        const float before = world.Player().GetTransform().EulerAngles().y;
        const float pitchBefore = world.Controller().cam->GetTransform().LocalEulerAngles().x;
        world.Device().MouseMovedBy({20.0f, 10.0f});
        world.Frame();
        // Wrapped differences keep angles such as 0 and 357 only 3 degrees apart, and fabs leaves
        // the direction of the turn open.
        const float yaw = AngleDiff(world.Player().GetTransform().EulerAngles().y, before);
        const float pitch =
            AngleDiff(world.Controller().cam->GetTransform().LocalEulerAngles().x, pitchBefore);
        EXPECT_EQ(std::fabs(yaw) > 1.0f, c.turns) << c.scale << ": " << yaw;
        EXPECT_EQ(std::fabs(pitch) > 1.0f, c.turns) << c.scale << ": " << pitch;
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST(RigidbodyControllerLook, MomentumTurnsWithTheViewWhenGroundedOrWithAirControl) {
    // airborne | air control | velocity turned with the yaw
    const struct {
        bool airborne;
        bool airControl;
        bool turned;
    } cases[] = {
        {false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        RbWorld world;
        world.Settle();
        world.Controller().advancedSettings.airControl = c.airControl;
        if (c.airborne) {
            // At 30 m the ground is far out of reach, so the single frame stays airborne.
            world.Player().GetTransform().SetPosition({0.0f, 30.0f, 0.0f});
            engine::Physics::SyncTransforms();
        }
        world.Body().SetVelocity({0.0f, 0.0f, 5.0f});
        world.Device().MouseMovedBy({30.0f, 0.0f});
        world.Probe().frames.clear();
        world.Frame();
        ASSERT_EQ(world.Controller().Grounded(), !c.airborne);
        const float yaw = world.Player().GetTransform().EulerAngles().y;
        // Without a clear turn the turned and unturned headings would look alike.
        ASSERT_GT(std::fabs(AngleDiff(yaw, 0.0f)), 5.0f);
        // The view turns in the frame step, after the physics step, so the frame record is read:
        // it already holds the turned velocity.
        const Vector3 v = world.Probe().frames.at(0).velocity;
        const float heading = Yaw(v);
        if (c.turned) {
            EXPECT_NEAR(AngleDiff(heading, yaw), 0.0f, 0.1f);
        } else {
            EXPECT_NEAR(heading, 0.0f, 0.1f);
        }
        // On the ground one step of drag takes 5 to 4.5, so the turn itself must not cost speed.
        EXPECT_GT(Horizontal(v), 4.0f);
    }
}

// =================================================================================================
// [SECTION] faults

TEST(RigidbodyControllerFaults, MissingCapsuleAndCameraLeaveItInertWithAnError) {
    RbWorld world("Templates/PlayerNoCapsule");
    EXPECT_TRUE(world.Game().Log().Contains(
        "RigidbodyFirstPersonController on 'Player(Clone)' is missing: a CapsuleCollider, a "
        "camera in 'cam'; it stays still"));
    // Both missing parts share one error, and the same count after the frames below shows that it
    // is not repeated.
    EXPECT_EQ(world.ErrorCount(), 1);
    EXPECT_TRUE(world.Controller().IsInert());
    world.RunFrames(60);
    world.Stick(0.0f, 1.0f);
    world.Hold(KeyCode::Space);
    world.RunFrames(30);
    // Height is left out of the checks. A working controller on the ground would have covered
    // metres along +z in these 30 frames.
    const Vector3 p = world.Player().GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_FALSE(world.Controller().Jumping());
    EXPECT_EQ(world.ErrorCount(), 1);
}

}  // namespace
}  // namespace Korvex::testing
