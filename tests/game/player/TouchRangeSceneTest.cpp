#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/Camera.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/Text.h"
#include "game/level/DecorTypes.h"
#include "game/level/PlaySettings.h"
#include "game/level/ShowFps.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerTypes.h"
#include "game/player/VCtrlsJoystick.h"
#include "game/player/VCtrlsManager.h"
#include "support/GameHarness.h"

namespace range::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

engine::testing::HarnessOptions ShippedWithPicking() {
    RegisterPlayerTypes(engine::TypeRegistry::Get());
    RegisterDecorTypes(engine::TypeRegistry::Get());
    engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
    o.setup = [](engine::Runtime& rt) {
        // Once the game's own set-up adds the picking module, the harness has it already.
        if (!rt.GetModule<engine::PointerPicking>()) {
            rt.AddModule(std::make_unique<engine::PointerPicking>());
        }
    };
    return o;
}

// The shipped "TouchRange" scene, played the way a player does: fingers and the mouse on the
// sticks and buttons.
class TouchRange : public ::testing::Test {
protected:
    TouchRange() : game(ShippedWithPicking()) {
        VCtrlsJoystick::isanimaator = false;
        EXPECT_TRUE(game.LoadScene("TouchRange"));
        game.RunFrames(30);  // settle on the ground
        player = engine::FindObjectOfType<PlayerController>();
    }
    ~TouchRange() override { VCtrlsJoystick::isanimaator = false; }

    static Vector2 CentreOf(const char* stick) {
        const Vector3 p = VCtrlsManager::Find(stick)->JoyStickRef->Position();
        return {p.x, p.y};
    }
    // The rim of a stick's base, in pixels.
    static float RimOf(const char* stick) {
        VCtrlsJoystick* s = VCtrlsManager::Find(stick);
        return s->radius * s->JoyStickRef->GetTransform().LossyScale().x;
    }
    Vector3 Position() const { return player->GetTransform().Position(); }
    float CameraHeight() const { return engine::Camera::Main()->GetTransform().LocalPosition().y; }

    engine::testing::GameHarness game;
    PlayerController* player = nullptr;
};

TEST_F(TouchRange, HoldingTheMoveStickRunsTheCharacterAndLettingGoStopsIt) {
    ASSERT_NE(player, nullptr);
    const Vector3 start = Position();
    const Vector2 stick = CentreOf("Stick01");
    game.Pointer().FingerDown(0, stick);
    game.Pointer().FingerMove(0, stick + Vector2{0.0f, 60.0f});
    game.RunSeconds(1.0);
    const Vector3 ran = Position() - start;
    // The run clip: 3.2 m per 0.8 s loop along the facing (+z), given to the body as its
    // velocity, which the ground's friction takes a little of.
    EXPECT_NEAR(ran.z, 3.8f, 0.3f);
    EXPECT_NEAR(ran.x, 0.0f, 0.05f);
    game.Pointer().FingerUp(0);
    game.Frame();
    const Vector3 stopped = Position();
    game.RunSeconds(0.5);
    EXPECT_NEAR(Vector3::Distance(Position(), stopped), 0.0f, 0.05f);
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);
}

// The run's root motion goes through the character's collider: held long enough, the stick
// runs the character up to what stands in its way (the trophy, the backstop), not through it
// and off the end of the ground.
TEST_F(TouchRange, TheCharacterRunsIntoWhatStandsInItsWayAndStaysOnTheGround) {
    const float ground = Position().y;
    const Vector2 stick = CentreOf("Stick01");
    game.Pointer().FingerDown(0, stick);
    game.Pointer().FingerMove(0, stick + Vector2{0.0f, 60.0f});
    game.RunSeconds(8.0);
    game.Pointer().FingerUp(0);
    game.Frame();
    EXPECT_LT(Position().z, 21.5f) << "stopped before the backstop's face";
    EXPECT_NEAR(Position().y, ground, 0.3f) << "on the ground";
}

// A jump or a crouch while the stick is held keeps it held: the character runs on afterwards.
TEST_F(TouchRange, AHeldStickRunsOnAfterAJumpAndThroughACrouch) {
    // Beside the trophy, with the open range ahead.
    player->GetTransform().SetPosition(Position() + Vector3{-2.0f, 0.0f, 0.0f});
    game.RunFrames(5);
    const Vector2 stick = CentreOf("Stick01");
    game.Pointer().FingerDown(0, stick);
    game.Pointer().FingerMove(0, stick + Vector2{0.0f, 60.0f});
    game.RunSeconds(0.2);
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Jump", 5));
    game.RunSeconds(1.8);
    ASSERT_FALSE(player->isjump);
    Vector3 before = Position();
    game.RunSeconds(0.25);
    EXPECT_GT(Position().z - before.z, 0.5f) << "running again after the jump";
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Crouch", 6));
    before = Position();
    game.RunSeconds(0.25);
    EXPECT_TRUE(player->iscrunch);
    EXPECT_GT(Position().z - before.z, 0.2f) << "running crouched";
    game.Pointer().FingerUp(0);
    game.Frame();
}

// A stick hidden while held lets go of the character.
TEST_F(TouchRange, HidingAHeldStickReleasesIt) {
    const Vector2 stick = CentreOf("Stick01");
    game.Pointer().FingerDown(0, stick);
    game.Pointer().FingerMove(0, stick + Vector2{0.0f, 60.0f});
    game.RunSeconds(0.3);
    ASSERT_TRUE(VCtrlsJoystick::isanimaator);
    engine::GameObject::Find("Canvas/Stick01")->SetActive(false);
    game.Frame();
    EXPECT_FALSE(VCtrlsJoystick::isanimaator);
    const Vector3 stopped = Position();
    game.RunSeconds(0.5);
    EXPECT_LT(Vector3::Distance(Position(), stopped), 0.05f);
    game.Pointer().FingerUp(0);
}

TEST_F(TouchRange, AMouseDragOnTheLookStickTurnsTheCharacterThreeDegreesAFrame) {
    const Vector2 stick = CentreOf("Stick02");
    const float yaw = player->GetTransform().EulerAngles().y;
    game.Pointer().MouseDown(stick);
    game.Pointer().MouseMove(stick + Vector2{RimOf("Stick02") * 3.0f, 0.0f});
    game.RunFrames(9);
    // Ten frames at full right deflection.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw, player->GetTransform().EulerAngles().y), 30.0f,
                0.01f);
    game.Pointer().MouseUp(stick);
}

// The look stick is a touch look: the player's touch look speed scales its turn at once.
TEST_F(TouchRange, TheLookStickTurnsAtThePlayersTouchLookSpeed) {
    // touch look speed stored, degrees turned in nine frames at full deflection (three a frame
    // at the shipped speed)
    const std::pair<float, float> cases[] = {{2.0f, 54.0f}, {0.5f, 13.5f}};
    for (const auto& [speed, degrees] : cases) {
        SCOPED_TRACE(speed);
        PlaySettings::SetTouchLookSpeed(speed);
        const Vector2 stick = CentreOf("Stick02");
        const float yaw = player->GetTransform().EulerAngles().y;
        game.Pointer().FingerDown(0, stick);
        game.Pointer().FingerMove(0, stick + Vector2{RimOf("Stick02") * 3.0f, 0.0f});
        game.RunFrames(8);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw, player->GetTransform().EulerAngles().y), degrees,
                    0.01f);
        game.Pointer().FingerUp(0);
        game.RunFrames(2);
    }
}

// Left-handed, the sticks and buttons change sides as in a mirror, at once and on the next
// start of the scene, and the move stick (now on the right) still runs the character.
TEST_F(TouchRange, TheLeftHandedLayoutMirrorsTheSticksAndButtons) {
    const float half = engine::Screen::Width() * 0.5f;
    const float moveX = CentreOf("Stick01").x;
    ASSERT_LT(moveX, half);
    PlaySettings::SetLeftHanded(true);
    game.Frame();
    EXPECT_NEAR(CentreOf("Stick01").x, engine::Screen::Width() - moveX, 1.0f);
    EXPECT_LT(CentreOf("Stick02").x, half);
    // The hint names the sticks by the sides they are on now.
    auto hint = [] {
        return engine::GameObject::Find("Canvas/Hint")->GetComponent<engine::Text>()->GetText();
    };
    EXPECT_EQ(hint().rfind("Right stick: run   Left stick: turn", 0), 0u) << hint();

    ASSERT_TRUE(game.LoadScene("TouchRange"));
    game.RunFrames(30);
    player = engine::FindObjectOfType<PlayerController>();
    ASSERT_GT(CentreOf("Stick01").x, half);
    Vector2 jump;
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/Jump", jump));
    EXPECT_LT(jump.x, half);
    const Vector3 start = Position();
    const Vector2 stick = CentreOf("Stick01");
    game.Pointer().FingerDown(0, stick);
    game.Pointer().FingerMove(0, stick + Vector2{0.0f, 60.0f});
    game.RunSeconds(1.0);
    game.Pointer().FingerUp(0);
    EXPECT_NEAR((Position() - start).z, 3.8f, 0.3f);
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Jump"));
    EXPECT_TRUE(player->isjump);

    PlaySettings::SetLeftHanded(false);
    game.Frame();
    EXPECT_NEAR(CentreOf("Stick01").x, moveX, 1.0f);
    EXPECT_EQ(hint().rfind("Left stick: run   Right stick: turn", 0), 0u) << hint();
}

TEST_F(TouchRange, TheButtonsCrouchStandAndJump) {
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Crouch"));
    EXPECT_TRUE(player->iscrunch);
    EXPECT_NEAR(CameraHeight(), 1.2f, 1e-5f);
    ASSERT_TRUE(game.Pointer().Click("Canvas/StandUp"));
    EXPECT_FALSE(player->iscrunch);
    EXPECT_NEAR(CameraHeight(), 1.7f, 1e-5f);

    const float ground = Position().y;
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Jump"));
    EXPECT_TRUE(player->isjump);
    game.RunSeconds(0.3);
    EXPECT_GT(Position().y, ground + 0.5f);
    game.RunSeconds(1.5);
    EXPECT_FALSE(player->isjump);
    EXPECT_NEAR(Position().y, ground, 0.05f);
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);
}

TEST_F(TouchRange, DraggingTheTrophyTurnsIt) {
    engine::GameObject* trophy = engine::GameObject::Find("Trophy");
    ASSERT_NE(trophy, nullptr);
    const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(trophy->GetTransform().Position());
    const Vector2 at{s.x, s.y};
    game.Pointer().MouseDown(at);
    for (int i = 1; i <= 5; ++i) {
        game.Pointer().MouseMove(at + Vector2{20.0f * static_cast<float>(i), 0.0f});
    }
    game.Pointer().MouseUp(at + Vector2{100.0f, 0.0f});
    // 100 pixels of "Mouse X" (10 units) at 0.2 degrees a unit, about the world's down axis.
    EXPECT_NEAR(trophy->GetTransform().EulerAngles().y, 360.0f - 2.0f, 0.01f);
    EXPECT_EQ(game.Log().CountOf("touch"), 5);
}

TEST_F(TouchRange, F3ShowsTheFrameRateOverlay) {
    ASSERT_NE(ShowFpsSwitch::Current(), nullptr);
    EXPECT_FALSE(ShowFpsSwitch::Current()->Overlay()->Enabled());
    game.Device().KeyDown(engine::KeyCode::F3);
    game.Frame();
    game.Device().KeyUp(engine::KeyCode::F3);
    game.RunFrames(40);
    EXPECT_NE(game.Rt().GetModule<engine::ImmediateOverlay>()->FindText(" fps"), nullptr);
}

}  // namespace
}  // namespace range::testing
