// Index of this file:
//   [SECTION] running and walking
//   [SECTION] jumping
//   [SECTION] footsteps after a landing
//   [SECTION] looking
//   [SECTION] leaning
//   [SECTION] slopes
//   [SECTION] crouching
//   [SECTION] a start-up that stops
//   [SECTION] pushing

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "FpTestSupport.h"
#include "engine/core/Transform.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/level/Ui_Man.h"
#include "game/player/FPController.h"

namespace Korvex::testing {
namespace {

using engine::KeyCode;
using engine::Vector3;

float HorizontalSpeed(FpWorld& w) {
    const Vector3 v = w.Body().Velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// =================================================================================================
// [SECTION] running and walking

struct SpeedCase {
    const char* what;
    float h;
    float v;
    bool run;
    bool crouch;
    bool sight;
    float speed;  // the speed chosen: walk 4, run 8, crouched 2
    bool running;
};

class RunFallback : public ::testing::TestWithParam<SpeedCase> {};

// Columns: case, stick x, stick y, "Run" held, "Crouch" held, "Sight" held, speed, IsRunning.
INSTANTIATE_TEST_SUITE_P(
    Table, RunFallback,
    ::testing::Values(SpeedCase{"forward", 0.0f, 1.0f, true, false, false, 8.0f, true},
                      SpeedCase{"no_input", 0.0f, 0.0f, true, false, false, 8.0f, true},
                      SpeedCase{"strafing", 0.5f, 1.0f, true, false, false, 4.0f, false},
                      SpeedCase{"backing", 0.0f, -1.0f, true, false, false, 4.0f, false},
                      SpeedCase{"crouched", 0.0f, 1.0f, true, true, false, 2.0f, false},
                      SpeedCase{"aiming", 0.0f, 1.0f, true, false, true, 4.0f, false},
                      SpeedCase{"walking", 0.0f, 1.0f, false, false, false, 4.0f, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(RunFallback, RunningNeedsAPureForwardUprightUnaimedInput) {
    const SpeedCase& c = GetParam();
    FpWorld w;
    w.Settle();
    if (c.run) {
        w.Hold(KeyCode::LeftShift);
    }
    if (c.crouch) {
        w.Hold(KeyCode::LeftControl);
    }
    if (c.sight) {
        w.Hold(KeyCode::Mouse1);
    }
    w.Stick(c.h, c.v);
    w.RunFrames(20);
    EXPECT_FLOAT_EQ(w.Controller().fpSpeed, c.speed);
    EXPECT_EQ(w.Controller().IsRunning(), c.running);
    if (c.v != 0.0f || c.h != 0.0f) {
        EXPECT_NEAR(HorizontalSpeed(w), c.speed, 0.05f);
    }
}

// =================================================================================================
// [SECTION] jumping

TEST(FPControllerJump, APressInTheAirIsTakenAtTheFirstGroundedStep) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Tap(KeyCode::Space);
    ASSERT_TRUE(w.RunUntil([&] { return !w.Body().IsGrounded(); }, 5));
    // Falling again, still in the air: the press waits.
    ASSERT_TRUE(w.RunUntil([&] { return w.Body().Velocity().y < -1.0f; }, 100));
    ASSERT_FALSE(w.Body().IsGrounded());
    w.Tap(KeyCode::Space);
    EXPECT_EQ(w.CountHeard("Audio/Jump"), 1);
    ASSERT_TRUE(w.RunUntil([&] { return w.CountHeard("Audio/Land") == 1; }, 100));
    // Taken in the first physics step that found the body on the ground.
    w.RunFrames(2);
    EXPECT_EQ(w.CountHeard("Audio/Jump"), 2);
    EXPECT_GT(w.Body().Velocity().y, 0.0f);
}

TEST(FPControllerJump, WithoutASecondPressTheBodyStaysDown) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Tap(KeyCode::Space);
    ASSERT_TRUE(w.RunUntil([&] { return w.CountHeard("Audio/Land") == 1; }, 200));
    w.RunFrames(30);
    EXPECT_EQ(w.CountHeard("Audio/Jump"), 1);
    EXPECT_TRUE(w.Body().IsGrounded());
}

struct RefusedJumpCase {
    const char* what;
    const char* prop;
    Vector3 at;
};

class RefusedJump : public ::testing::TestWithParam<RefusedJumpCase> {};

// Columns: case, the prop that holds the body, where it is placed.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedJump,
    ::testing::Values(RefusedJumpCase{"on_a_ladder", "Templates/Ladder", {0.0f, 0.0f, 0.0f}},
                      RefusedJumpCase{"swimming", "Templates/Pool", {0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(RefusedJump, JumpIsNotRequested) {
    const RefusedJumpCase& c = GetParam();
    FpWorld w;
    w.Settle();
    w.Place(c.prop, c.at);
    w.RunFrames(3);
    FPController& fp = w.Controller();
    ASSERT_TRUE(fp.FPClimb().OnLadder() || fp.FPSwimming().IsSwim());
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Tap(KeyCode::Space);
    w.RunFrames(10);
    EXPECT_EQ(w.CountHeard("Audio/Jump"), 0);
}

TEST(FPControllerJump, JumpOnALadderLetsGoAndWhileSwimmingHoldingItRises) {
    {
        FpWorld w;
        w.Settle();
        w.Place("Templates/Ladder", {0.0f, 0.0f, 0.0f});
        w.RunFrames(2);
        ASSERT_TRUE(w.Controller().FPClimb().OnLadder());
        w.Tap(KeyCode::Space);
        EXPECT_FALSE(w.Controller().FPClimb().OnLadder());
        EXPECT_FALSE(w.Controller().FPClimb().UseLadder());
    }
    {
        FpWorld w;
        w.Settle();
        w.Place("Templates/Pool", {0.0f, 0.0f, 0.0f});
        w.RunFrames(2);
        ASSERT_TRUE(w.Controller().FPSwimming().IsSwim());
        const float before = w.Player().GetTransform().Position().y;
        w.Hold(KeyCode::Space);
        w.RunSeconds(0.1);
        // Swimming speed 2 for a tenth of a second, below the surface.
        EXPECT_NEAR(w.Player().GetTransform().Position().y - before, 0.2f, 0.05f);
    }
}

// A low ceiling ends the rise at once: the head does not stay pressed to it while the jump's
// speed runs out.
TEST(FPControllerJump, AHeadThatHitsTheCeilingFallsBackAtOnce) {
    FpWorld w;
    w.Settle();
    // A slab whose underside is 0.35 above the standing head.
    w.Place("Templates/Floor", {0.0f, 2.3f, 0.0f});
    w.Tap(KeyCode::Space);
    float highest = w.Player().GetTransform().Position().y;
    int reached = w.FrameIndex();
    int dropped = -1;
    for (int i = 0; i < 100 && dropped < 0; ++i) {
        w.Frame();
        const float y = w.Player().GetTransform().Position().y;
        if (y > highest + 1e-4f) {
            highest = y;
            reached = w.FrameIndex();
        } else if (y < highest - 0.01f) {
            dropped = w.FrameIndex();
        }
    }
    ASSERT_GE(dropped, 0) << "the body came down";
    EXPECT_GT(highest, FpWorld::kStandingY + 0.2f) << "the jump rose to the slab";
    EXPECT_LE(dropped - reached, 4) << "frames with the head at the ceiling";
}

// Starting to run during the landing's dip stops the controller's routines, the dip's with
// them: the eye goes back up all the same.
TEST(FPControllerJump, RunningDuringTheLandingDipPutsTheEyeBack) {
    FpWorld w;
    w.Settle();
    const float eyeHeight = w.Eye().LocalPosition().y;
    w.Tap(KeyCode::Space);
    ASSERT_TRUE(w.RunUntil([&] { return !w.Body().IsGrounded(); }, 20));
    ASSERT_TRUE(w.RunUntil([&] { return w.Body().IsGrounded(); }, 200));
    // Walking off from the landing, then running while the dip is deepest.
    w.Stick(0.0f, 1.0f);
    w.RunFrames(4);
    w.Hold(KeyCode::LeftShift);
    w.RunFrames(30);
    w.Let(KeyCode::LeftShift);
    w.Stick(0.0f, 0.0f);
    w.RunFrames(60);
    EXPECT_NEAR(w.Eye().LocalPosition().y, eyeHeight, 1e-4f);
}

// =================================================================================================
// [SECTION] footsteps after a landing

TEST(FPControllerFootsteps, NoFootstepWithinHalfAStepAfterLanding) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    // Walking at 4: the step cycle grows by (4 + 4) × 0.02 = 0.16 a step, so half a unit takes
    // more than three steps.
    w.Stick(0.0f, 1.0f);
    w.RunFrames(10);
    w.Tap(KeyCode::Space);
    ASSERT_TRUE(w.RunUntil([&] { return w.CountHeard("Audio/Land") == 1; }, 200));
    const int landed = w.FrameIndex();
    w.RunFrames(8);
    std::optional<int> firstStep;
    for (const auto& heard : w.HeardSounds()) {
        if (heard.frame > landed && heard.clip == FpWorld::Clip("Audio/StepA").get()) {
            firstStep = heard.frame;
            break;
        }
    }
    ASSERT_TRUE(firstStep.has_value());
    EXPECT_GE(*firstStep - landed, 4);
    EXPECT_LE(*firstStep - landed, 5);
}

TEST(FPControllerFootsteps, WalkingSoundsAStepEveryStepInterval) {
    FpWorld w;
    w.Settle();
    w.Listen(*w.Player().GetComponent<engine::AudioSource>());
    w.Stick(0.0f, 1.0f);
    w.RunFrames(60);
    std::vector<int> steps;
    for (const auto& heard : w.HeardSounds()) {
        if (heard.clip == FpWorld::Clip("Audio/StepA").get()) {
            steps.push_back(heard.frame);
        }
    }
    ASSERT_GE(steps.size(), 3u);
    // 0.16 of the step cycle a step against an interval of 2: 13 steps apart.
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i] - steps[i - 1], 13);
    }
}

// =================================================================================================
// [SECTION] looking

enum class Pointer { MovingTouch, StillTouch, NoTouch, MouseDrag, MouseMoveOnly };

struct LookCase {
    const char* what;
    const char* openWindow;  // empty: none
    Pointer pointer;
    bool istouch;
    bool turns;
};

class LookGate : public ::testing::TestWithParam<LookCase> {};

// Columns: case, window open, what the pointer does, Ui_Man.istouch, the view turns.
INSTANTIATE_TEST_SUITE_P(
    Table, LookGate,
    ::testing::Values(
        LookCase{"moving_touch", "", Pointer::MovingTouch, true, true},
        LookCase{"mouse_drag", "", Pointer::MouseDrag, true, true},
        LookCase{"no_touch", "", Pointer::NoTouch, true, false},
        LookCase{"touch_held_still", "", Pointer::StillTouch, true, false},
        LookCase{"mouse_moved_without_button", "", Pointer::MouseMoveOnly, true, false},
        // The level's flag that the pointer is over its fire button holds the mouse back; a
        // finger is judged by what it pressed itself (a free one here).
        LookCase{"mouse_over_the_fire_button", "", Pointer::MouseDrag, false, false},
        LookCase{"free_finger_while_another_is_on_a_button", "", Pointer::MovingTouch, false, true},
        LookCase{"briefing_open", "Information_pop", Pointer::MovingTouch, true, false},
        LookCase{"pause_open", "Pause_pop", Pointer::MovingTouch, true, false},
        LookCase{"fail_open", "Levelfail_pop", Pointer::MovingTouch, true, false},
        LookCase{"continue_open", "Continues_pop", Pointer::MovingTouch, true, false},
        LookCase{"no_internet_open", "NoInternet_pop", Pointer::MovingTouch, true, false},
        LookCase{"complete_open", "LevelComplate_pop", Pointer::MovingTouch, true, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(LookGate, TheViewTurnsOnlyOnAFreeDrag) {
    const LookCase& c = GetParam();
    FpWorld w;
    engine::Transform& windows = w.Place("Templates/LevelWindows", {}).GetTransform();
    // The level start opens the briefing; the case decides which window stays open.
    windows.Find("Information_pop")->GetGameObject().SetActive(false);
    if (*c.openWindow) {
        windows.Find(c.openWindow)->GetGameObject().SetActive(true);
    }
    w.Settle();
    range::Ui_Man::istouch = c.istouch;
    const Vector3 before = w.Player().GetTransform().Forward();

    engine::DeviceInput& d = w.Device();
    const engine::Vector2 start{600.0f, 300.0f};
    switch (c.pointer) {
        case Pointer::MovingTouch:
        case Pointer::StillTouch:
            d.TouchBegan(0, start);
            w.Frame();
            break;
        case Pointer::MouseDrag:
            d.MouseMovedTo(start);
            w.Frame();
            d.KeyDown(KeyCode::Mouse0);
            w.Frame();
            break;
        default:
            d.MouseMovedTo(start);
            w.Frame();
            break;
    }
    for (int i = 1; i <= 5; ++i) {
        const engine::Vector2 at{start.x + 40.0f * static_cast<float>(i), start.y};
        if (c.pointer == Pointer::MovingTouch) {
            d.TouchMoved(0, at);
        } else if (c.pointer != Pointer::StillTouch && c.pointer != Pointer::NoTouch) {
            d.MouseMovedTo(at);
        }
        w.Frame();
    }
    const float turned = Vector3::Angle(before, w.Player().GetTransform().Forward());
    if (c.turns) {
        // 200 pixels × 0.1 × sensitivity 2.
        EXPECT_NEAR(turned, 40.0f, 0.5f);
    } else {
        EXPECT_FLOAT_EQ(turned, 0.0f);
    }
}

// =================================================================================================
// [SECTION] leaning

struct TiltCase {
    const char* what;
    KeyCode key;
    float z;        // the camera target's z component after the press
    float offsetX;  // where the camera slides while held
};

class Tilt : public ::testing::TestWithParam<TiltCase> {};

// Columns: case, key, target z after the press, camera x while held: the range is 0.4, but the
// eye stays 0.05 inside the body's 0.35 radius.
INSTANTIATE_TEST_SUITE_P(Table, Tilt,
                         ::testing::Values(TiltCase{"right", KeyCode::E, -0.1f, 0.3f},
                                           TiltCase{"left", KeyCode::Q, 0.1f, -0.3f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(Tilt, ReleaseResetsTheCameraTargetToRestBuiltFromItsComponents) {
    const TiltCase& c = GetParam();
    FpWorld w;
    w.Settle();
    // Look up by 20 degrees first, so the target has a pitch to lose.
    w.Device().MouseMovedTo({600.0f, 300.0f});
    w.Frame();
    w.Device().KeyDown(KeyCode::Mouse0);
    w.Frame();
    w.Device().MouseMovedTo({600.0f, 400.0f});
    w.Frame();
    w.Device().KeyUp(KeyCode::Mouse0);
    w.Frame();
    KdMouseLook& look = w.Controller().MouseLook();
    const engine::Quaternion pitched = look.CameraTargetRot();
    ASSERT_LT(pitched.x, -0.15f);

    w.Hold(c.key);
    w.Frame();
    EXPECT_FLOAT_EQ(look.CameraTargetRot().z, c.z);
    w.RunFrames(60);
    EXPECT_NEAR(w.Eye().LocalPosition().x, c.offsetX, 0.01f);

    const engine::Quaternion before = look.CameraTargetRot();
    w.Let(c.key);
    w.Frame();
    const engine::Quaternion rest = engine::Quaternion::Euler(before.x, before.y, 0.0f);
    const engine::Quaternion after = look.CameraTargetRot();
    EXPECT_FLOAT_EQ(after.x, rest.x);
    EXPECT_FLOAT_EQ(after.y, rest.y);
    EXPECT_FLOAT_EQ(after.z, rest.z);
    EXPECT_FLOAT_EQ(after.w, rest.w);
    // The components read as degrees: the 20-degree pitch is all but gone.
    EXPECT_LT(std::fabs(after.x), 0.01f);
    // And with neither key held the camera glides back to its place.
    w.RunFrames(80);
    EXPECT_NEAR(w.Eye().LocalPosition().x, 0.0f, 0.01f);
}

// =================================================================================================
// [SECTION] slopes

// The walk is laid along the ground under the body: up a 20 degree ramp the body covers the
// walking speed along the slope, so less of it across the ground than on the flat.
TEST(FPControllerSlope, WalkingUpARampKeepsTheWalkingSpeedAlongTheSlope) {
    FpWorld w;
    // Its low end meets the ground 1 ahead of the body; it rises along +z. Placing a template
    // sets its position only.
    auto& ramp = w.Place("Templates/Ramp", {0.0f, 1.958f, 6.64f});
    ramp.GetTransform().SetRotation(engine::Quaternion::Euler(-20.0f, 0.0f, 0.0f));
    w.Settle();
    w.Stick(0.0f, 1.0f);
    ASSERT_TRUE(w.RunUntil([&] { return w.Player().GetTransform().Position().y > 1.6f; }, 200));
    const Vector3 from = w.Player().GetTransform().Position();
    w.RunSeconds(0.5);
    const Vector3 to = w.Player().GetTransform().Position();
    ASSERT_TRUE(w.Body().IsGrounded());
    // Walking speed 4: 4 × cos 20° across the ground, 4 × sin 20° up.
    EXPECT_NEAR((to.z - from.z) / 0.5f, 3.759f, 0.08f);
    EXPECT_NEAR((to.y - from.y) / 0.5f, 1.368f, 0.1f);
}

// =================================================================================================
// [SECTION] crouching

TEST(FPControllerCrouch, TheCapsuleFootStaysWhereItWas) {
    FpWorld w;
    w.Settle();
    auto foot = [&] {
        return w.Player().GetTransform().Position().y - w.Body().Height() * 0.5f;
    };
    const float ground = foot();
    w.Hold(KeyCode::LeftControl);
    for (int i = 0; i < 40; ++i) {
        w.Frame();
        ASSERT_NEAR(foot(), ground, 1e-3f) << "frame " << i;
    }
    EXPECT_NEAR(w.Body().Height(), 0.9f, 0.01f);
    EXPECT_TRUE(w.Controller().FPCrouch().IsCrouch());
    w.Let(KeyCode::LeftControl);
    for (int i = 0; i < 40; ++i) {
        w.Frame();
        ASSERT_NEAR(foot(), ground, 1e-3f) << "frame " << i;
    }
    EXPECT_NEAR(w.Body().Height(), 1.8f, 0.01f);
}

// Walking while leaning leans as far as standing: the head bob and the lean combine.
TEST(FPControllerLean, WalkingWhileLeaningKeepsTheLean) {
    FpWorld w;
    w.Settle();
    w.Hold(KeyCode::E);
    w.RunFrames(60);
    const float standing = w.Eye().LocalPosition().x;
    ASSERT_GT(standing, 0.25f);
    w.Stick(0.0f, 1.0f);
    w.RunFrames(20);
    float sum = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.Frame();
        sum += w.Eye().LocalPosition().x;
    }
    EXPECT_NEAR(sum / 100.0f, standing, 0.05f) << "the mean sideways offset walking";
}

// Leaning against a wall: the eye stays inside the body, so never in the wall.
TEST(FPControllerLean, ALeanAgainstAWallKeepsTheEyeOutOfIt) {
    FpWorld w;
    w.Settle();
    // A wall whose face is at x = 0.4, beside the body.
    w.Place("Templates/Wall", {0.45f, 0.0f, 0.0f});
    w.Stick(1.0f, 0.0f);
    w.RunFrames(30);
    w.Stick(0.0f, 0.0f);
    w.Hold(KeyCode::E);
    w.RunFrames(60);
    EXPECT_LT(w.Eye().Position().x, 0.4f) << "the eye short of the wall's face";
}

// Crouched, the eye keeps its place under the top of the body.
TEST(FPControllerCrouch, TheCrouchedEyeStaysUnderTheTopOfTheBody) {
    FpWorld w;
    w.Settle();
    auto belowTop = [&] {
        const float top = w.Player().GetTransform().Position().y + w.Body().Height() * 0.5f;
        return top - w.Eye().Position().y;
    };
    const float standing = belowTop();
    w.Hold(KeyCode::LeftControl);
    w.RunFrames(40);
    ASSERT_NEAR(w.Body().Height(), 0.9f, 0.01f);
    EXPECT_NEAR(belowTop(), standing, 0.01f);
}

// Under a slab too low to stand, letting go of crouch keeps the body crouched, on the ground,
// with the eye under the slab; out from under it, it stands up.
TEST(FPControllerCrouch, StandingUpWaitsForRoomAboveTheBody) {
    FpWorld w;
    w.Settle();
    const float ground = w.Player().GetTransform().Position().y - w.Body().Height() * 0.5f;
    // A slab whose underside is 1.2 above the ground, from 1.5 m ahead to 4.5 m.
    w.Place("Templates/Slab", {0.0f, 1.2f, 3.0f});
    w.Hold(KeyCode::LeftControl);
    w.RunFrames(40);
    w.Stick(0.0f, 1.0f);
    ASSERT_TRUE(w.RunUntil([&] { return w.Player().GetTransform().Position().z > 3.0f; }, 400));
    w.Stick(0.0f, 0.0f);
    w.Let(KeyCode::LeftControl);
    w.RunFrames(60);
    EXPECT_LT(w.Body().Height(), 1.2f) << "still crouched";
    EXPECT_TRUE(w.Controller().FPCrouch().IsCrouch());
    EXPECT_NEAR(w.Player().GetTransform().Position().y - w.Body().Height() * 0.5f, ground, 0.02f)
        << "the foot on the ground";
    EXPECT_LT(w.Eye().Position().y, 1.2f) << "the eye under the slab";
    w.Stick(0.0f, 1.0f);
    ASSERT_TRUE(w.RunUntil([&] { return w.Player().GetTransform().Position().z > 6.0f; }, 400));
    w.Stick(0.0f, 0.0f);
    w.RunFrames(60);
    EXPECT_NEAR(w.Body().Height(), 1.8f, 0.01f) << "stood up in the open";
    EXPECT_FALSE(w.Controller().FPCrouch().IsCrouch());
}

// =================================================================================================
// [SECTION] a start-up that stops

struct InertCase {
    const char* what;
    const char* player;
    const char* message;
};

class InertStartUp : public ::testing::TestWithParam<InertCase> {};

// Columns: case, player template, the error logged.
INSTANTIATE_TEST_SUITE_P(Table, InertStartUp,
                         ::testing::Values(InertCase{"no_camera", "Templates/PlayerNoCamera",
                                                     KdFOVKick::kNoCameraMessage},
                                           InertCase{"no_curve", "Templates/PlayerNoCurve",
                                                     KdFOVKick::kNoCurveMessage}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(InertStartUp, TheKickSetupErrorLeavesTheControllerInert) {
    const InertCase& c = GetParam();
    FpWorld w(c.player);
    w.RunFrames(10);
    EXPECT_TRUE(w.Controller().IsInert());
    EXPECT_TRUE(w.Log().Contains(c.message));
    const Vector3 start = w.Player().GetTransform().Position();
    w.Stick(0.0f, 1.0f);
    w.RunFrames(20);
    EXPECT_EQ(w.Player().GetTransform().Position(), start);
}

// =================================================================================================
// [SECTION] pushing

TEST(FPControllerPush, WalkingIntoALooseBodyPushesIt) {
    FpWorld w;
    w.Settle();
    // Floating, so nothing but the push moves it.
    engine::GameObject& crate = w.Place("Templates/Crate", {0.0f, 0.6f, 1.2f});
    auto* body = crate.GetComponent<engine::Rigidbody>();
    w.Stick(0.0f, 1.0f);
    w.RunFrames(30);
    EXPECT_GT(body->Velocity().z, 0.05f);
    EXPECT_GT(crate.GetTransform().Position().z, 1.25f);
}

TEST(FPControllerPush, AKinematicBodyIsNotPushed) {
    FpWorld w;
    w.Settle();
    engine::GameObject& crate = w.Place("Templates/Crate", {0.0f, 0.6f, 1.2f});
    crate.GetComponent<engine::Rigidbody>()->SetIsKinematic(true);
    w.Stick(0.0f, 1.0f);
    w.RunFrames(30);
    EXPECT_FLOAT_EQ(crate.GetTransform().Position().z, 1.2f);
}

}  // namespace
}  // namespace Korvex::testing
