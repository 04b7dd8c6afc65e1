#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "PlayerTestSupport.h"
#include "engine/animation/Animator.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerController.h"
#include "support/TempDir.h"

namespace range::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

const Vector3 kShortBoxSize{0.2842609f, 0.1448697f, 0.1953122f};
const Vector3 kShortBoxCenter{0.003183702f, 1.241378f, 0.009494334f};
const Vector3 kBoxSize{0.2842609f, 1.29164f, 0.1953122f};
const Vector3 kBoxCenter{0.003183702f, 0.6679921f, 0.009494334f};

// The range scene of the tests: the body on the ground, the sticks "Stick01" (base centre at
// 240, 240) and "Stick02" (1040, 240), and their registry. Frames are 1/60 s.
class Range : public ::testing::Test {
protected:
    Range() : h(JoystickHarness::WorldOptions()) {
        EXPECT_TRUE(h.H().LoadScene("Range"));
        player = engine::FindObjectOfType<PlayerController>();
        animator = player->GetComponent<engine::Animator>();
        body = player->GetComponent<engine::Rigidbody>();
        box =
            player->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::BoxCollider>();
        camera = engine::Camera::Main();
        h.H().Frame();
    }

    // The controller on the body now, by its content path; empty for none.
    std::string Controller() const {
        for (const char* path : {"Runloop", "shit_run", "ideal", "crunch_ideal", "Jump2"}) {
            if (animator->RuntimeAnimatorController() ==
                engine::Resources::Load<engine::AnimatorController>(path)) {
                return path;
            }
        }
        return animator->RuntimeAnimatorController() ? "another" : "";
    }
    // Frames of 1/60 s, the last one shortened, until `seconds` of game time after `from`.
    void RunUntil(double from, double seconds) {
        const double target = from + seconds;
        while (engine::Time::GameTime() + 1.0 / 60.0 <= target) {
            h.H().Frame();
        }
        if (target - engine::Time::GameTime() > 1e-6) {
            h.H().Frame(target - engine::Time::GameTime());
        }
    }
    float Yaw() const { return player->GetTransform().EulerAngles().y; }
    float CameraHeight() const { return camera->GetTransform().LocalPosition().y; }
    // Holds the look stick fully to the right.
    void HoldLookStickRight(float deflection = 1.0f) {
        h.pointer->FingerDown(1, {1040.0f, 240.0f});
        h.pointer->FingerMove(1, {1040.0f + 100.0f * deflection, 240.0f});
    }

    JoystickHarness h;
    PlayerController* player = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* box = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(Range, StartsIdleWithTheBodysRotationLeftToTheLookStick) {
    EXPECT_EQ(Controller(), "ideal");
    EXPECT_FALSE(animator->applyRootMotion);
    EXPECT_EQ(body->Constraints() & engine::RigidbodyConstraints::FreezeRotation,
              engine::RigidbodyConstraints::FreezeRotation);
}

// Columns: a joystick held, crouched, jumping (the jump controller already on), the
// controller each frame then chooses, and whether root motion moves the body.
struct ChoiceCase {
    bool held;
    bool crouched;
    bool jumping;
    const char* controller;
    bool rootMotion;
};

TEST_F(Range, EachFrameChoosesTheControllerFromTheHeldFlagCrouchAndJump) {
    const ChoiceCase cases[] = {
        {true, false, false, "Runloop", true}, {true, true, false, "shit_run", true},
        {true, false, true, "Jump2", false},   {false, true, false, "crunch_ideal", false},
        {false, false, false, "ideal", false}, {false, false, true, "Jump2", false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.controller);
        if (c.jumping) {
            player->Jump();
            EXPECT_EQ(Controller(), "Jump2");
        }
        player->iscrunch = c.crouched;
        VCtrlsJoystick::isanimaator = c.held;
        h.H().Frame();
        h.H().Frame();
        EXPECT_EQ(Controller(), c.controller);
        EXPECT_EQ(animator->applyRootMotion, c.rootMotion);
        h.H().RunSeconds(1.6);  // any jump over
        player->isjump = false;
    }
}

TEST_F(Range, HoldingEitherStickRunsTheBodyForwardByItsRootMotion) {
    const Vector3 start = player->GetTransform().Position();
    // The look stick, held at its centre: no turn, but the run controller all the same.
    h.pointer->FingerDown(1, {1040.0f, 240.0f});
    EXPECT_EQ(Controller(), "Runloop");
    h.H().RunSeconds(1.0);
    const Vector3 moved = player->GetTransform().Position() - start;
    // The run clip carries the body 4 m per second along its facing (+z).
    EXPECT_NEAR(moved.z, 4.0f, 0.15f);
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
    h.pointer->FingerUp(1);
    h.H().Frame();
    EXPECT_EQ(Controller(), "ideal");
    const Vector3 stopped = player->GetTransform().Position();
    h.H().RunSeconds(0.5);
    EXPECT_NEAR((player->GetTransform().Position() - stopped).z, 0.0f, 0.01f);
}

// Columns: sensitivity, sideways deflection of the look stick, frame length (s), degrees of
// turn per frame.
struct TurnCase {
    float sensitivity;
    float deflection;
    double frameSeconds;
    float degreesPerFrame;
};

TEST_F(Range, TheLookStickTurnsTheBodyByAFixedAnglePerFrame) {
    const TurnCase cases[] = {
        {3.0f, 1.0f, 1.0 / 60.0, 3.0f},  // the default: 3 degrees per frame at full right
        {3.0f, 1.0f, 1.0 / 30.0, 3.0f},  // not scaled by the frame's length
        {3.0f, -0.5f, 1.0 / 60.0, -1.5f},
        {5.0f, 1.0f, 1.0 / 60.0, 5.0f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.degreesPerFrame);
        player->sensitivityX = c.sensitivity;
        HoldLookStickRight(c.deflection);
        const float before = Yaw();
        for (int i = 0; i < 10; ++i) {
            h.H().Frame(c.frameSeconds);
        }
        EXPECT_NEAR(engine::Mathf::DeltaAngle(before, Yaw()), 10.0f * c.degreesPerFrame, 1e-2f);
        h.pointer->FingerUp(1);
    }
}

TEST_F(Range, TurningDropsAnyPitchOrRollOfTheBody) {
    player->GetTransform().SetLocalEulerAngles({10.0f, 40.0f, 5.0f});
    HoldLookStickRight();
    const Vector3 e = player->GetTransform().LocalEulerAngles();
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, e.x), 0.0f, 1e-3f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, e.z), 0.0f, 1e-3f);
}

TEST_F(Range, AJumpShortensTheBoxForAFifthOfASecondAndPushesOnceAlongTheBodysAxes) {
    // Facing +x, so "forward" in the body's axes is the world's +x.
    player->GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    h.H().RunSeconds(0.5);
    const double jumped = engine::Time::GameTime();
    player->Jump();
    EXPECT_EQ(box->Size(), kShortBoxSize);
    EXPECT_EQ(box->Center(), kShortBoxCenter);
    EXPECT_FALSE(player->GetComponent<engine::CharacterController>()->Enabled());
    EXPECT_EQ(Controller(), "Jump2");
    EXPECT_FALSE(player->iscont);
    EXPECT_TRUE(player->isjump);

    // One physics step of 250 N up and 180 N forward on 1 kg.
    h.H().Frame(engine::Time::FixedDeltaTime());
    const Vector3 v = body->Velocity();
    EXPECT_NEAR(v.y, 250.0f * 0.02f - 9.81f * 0.02f, 0.05f);
    EXPECT_NEAR(v.x, 180.0f * 0.02f, 0.05f);
    EXPECT_NEAR(v.z, 0.0f, 0.05f);

    RunUntil(jumped, 0.18);
    EXPECT_EQ(box->Size(), kShortBoxSize);
    RunUntil(jumped, 0.22);
    EXPECT_EQ(box->Size(), kBoxSize);
    EXPECT_EQ(box->Center(), kBoxCenter);
    EXPECT_TRUE(player->isjump);

    RunUntil(jumped, 1.45);
    EXPECT_TRUE(player->isjump);
    EXPECT_EQ(Controller(), "Jump2");
    RunUntil(jumped, 1.55);
    EXPECT_FALSE(player->isjump);
    EXPECT_TRUE(player->iscont);
    EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->Enabled());
    EXPECT_EQ(Controller(), "ideal");
}

TEST_F(Range, ASecondJumpWithinTheJumpShortensTheBoxAgainButNeitherPushesNorExtendsIt) {
    h.H().RunSeconds(0.5);
    const double jumped = engine::Time::GameTime();
    player->Jump();
    RunUntil(jumped, 1.0);
    const float before = body->Velocity().y;
    player->Jump();
    EXPECT_EQ(box->Size(), kShortBoxSize);
    h.H().Frame(engine::Time::FixedDeltaTime());
    // Only gravity changed the fall: no second push.
    EXPECT_LT(body->Velocity().y, before);
    // The first jump's 1.5 s still decide its end.
    RunUntil(jumped, 1.45);
    EXPECT_TRUE(player->isjump);
    EXPECT_EQ(box->Size(), kBoxSize);
    RunUntil(jumped, 1.55);
    EXPECT_FALSE(player->isjump);
    EXPECT_TRUE(player->iscont);

    // A jump after the first one ended pushes again and lasts its own 1.5 s: nothing left
    // over from the second press ends it early.
    const double again = engine::Time::GameTime();
    player->Jump();
    EXPECT_FALSE(player->iscont);
    RunUntil(again, 1.45);
    EXPECT_TRUE(player->isjump);
    RunUntil(again, 1.55);
    EXPECT_FALSE(player->isjump);
}

TEST_F(Range, CrouchingDuringAJumpShowsTheCrouchedIdleBeforeAndAfterTheJumpEnds) {
    h.H().RunSeconds(0.5);
    const double jumped = engine::Time::GameTime();
    player->Jump();
    RunUntil(jumped, 0.5);
    player->crunchrun();
    EXPECT_FALSE(player->isjump);
    EXPECT_EQ(Controller(), "shit_run");
    EXPECT_NEAR(CameraHeight(), 1.2f, 1e-6f);
    h.H().Frame();
    EXPECT_EQ(Controller(), "crunch_ideal");
    RunUntil(jumped, 1.49);
    EXPECT_FALSE(player->iscont);  // the jump's wait is still pending
    // The frame in which the wait ends: after the frame step, the jump's end sets the
    // crouched idle itself.
    h.H().Frame(0.02);
    EXPECT_TRUE(player->iscont);
    EXPECT_FALSE(player->isjump);
    EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->Enabled());
    EXPECT_EQ(Controller(), "crunch_ideal");
}

// A stick held through a crouch and a stand keeps running the body, crouched and then upright.
TEST_F(Range, CrouchAndStandMoveTheCameraAndSwitchControllersAtOnce) {
    VCtrlsJoystick::isanimaator = true;
    player->crunchrun();
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
    EXPECT_TRUE(player->iscrunch);
    EXPECT_EQ(Controller(), "shit_run");
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vector3(0.3f, 1.2f, 0.1f));
    h.H().Frame();
    EXPECT_EQ(Controller(), "shit_run");

    player->Up();
    EXPECT_TRUE(VCtrlsJoystick::isanimaator);
    EXPECT_FALSE(player->iscrunch);
    EXPECT_EQ(Controller(), "ideal");
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vector3(0.3f, 1.7f, 0.1f));
    h.H().Frame();
    EXPECT_EQ(Controller(), "Runloop");

    VCtrlsJoystick::isanimaator = false;
    h.H().Frame();
    EXPECT_EQ(Controller(), "ideal");
}

TEST(RangeWithoutLookStick, TurningFailsQuietlyAfterTheAnimationChoice) {
    JoystickHarness h(JoystickHarness::WorldOptions());
    engine::GameObject* go = h.H().Spawn("Templates/Body");
    ASSERT_NE(go, nullptr);
    auto* player = go->GetComponent<PlayerController>();
    const float yaw = go->GetTransform().EulerAngles().y;
    VCtrlsJoystick::isanimaator = true;
    h.H().RunFrames(5);
    EXPECT_EQ(go->GetComponent<engine::Animator>()->RuntimeAnimatorController(),
              engine::Resources::Load<engine::AnimatorController>("Runloop"));
    EXPECT_EQ(go->GetTransform().EulerAngles().y, yaw);
    EXPECT_EQ(h.H().Log().CountOf(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(h.H().Log().Contains(engine::LogLevel::Warning, "\"Stick02\""));
    EXPECT_TRUE(player->iscont);
}

TEST(BareBody, AJumpWithoutBoxOrRigidBodyStillRunsItsCourse) {
    JoystickHarness h(JoystickHarness::WorldOptions());
    engine::GameObject* go = engine::GameObject::Create("Player");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* player = go->AddComponent<PlayerController>();
    h.H().Frame();
    player->Jump();
    EXPECT_TRUE(player->isjump);
    EXPECT_FALSE(player->iscont);
    EXPECT_EQ(animator->RuntimeAnimatorController(),
              engine::Resources::Load<engine::AnimatorController>("Jump2"));
    h.H().RunSeconds(1.6);
    EXPECT_FALSE(player->isjump);
    EXPECT_TRUE(player->iscont);
    EXPECT_EQ(animator->RuntimeAnimatorController(),
              engine::Resources::Load<engine::AnimatorController>("ideal"));
    EXPECT_EQ(h.H().Log().CountOf(engine::LogLevel::Error), 0);
}

TEST(RangeWithBrokenControllers, AMissingOrWrongControllerLeavesTheBodyWithoutOneReportedOnce) {
    engine::testing::TempDir content;
    std::ofstream(content / "settings.json") << R"({"kind": "Settings"})";
    // "ideal" is a material, and "Runloop" does not exist.
    std::ofstream(content / "ideal.json") << R"({"kind": "Material", "color": "#FFFFFF"})";
    std::ofstream(content / "crunch_ideal.json")
        << R"({"kind": "AnimatorController", "states": [{"name": "Still"}]})";
    JoystickHarness h(JoystickHarness::WorldOptions(content.Path()));
    engine::GameObject* go = engine::GameObject::Create("Player");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* player = go->AddComponent<PlayerController>();

    player->iscrunch = true;
    h.H().Frame();
    ASSERT_TRUE(animator->RuntimeAnimatorController());
    player->iscrunch = false;
    h.H().RunFrames(3);
    EXPECT_FALSE(animator->RuntimeAnimatorController());
    VCtrlsJoystick::isanimaator = true;
    h.H().RunFrames(3);
    EXPECT_FALSE(animator->RuntimeAnimatorController());
    const auto errors = h.H().Log().Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("ideal"), std::string::npos);
    EXPECT_NE(errors[1].find("Runloop"), std::string::npos);
}

}  // namespace
}  // namespace range::testing
