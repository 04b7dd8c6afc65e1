/*
 * Plays the shipped rigidbody player in the full game and judges it by results: where it stands,
 * how fast it moves, which camera is active and what the log holds. The fixture owns one harness
 * for the length of a test. A test first provides ground, then spawns the player on it and lets
 * frames pass so the body settles before anything is measured. Simulated keys stay down until they
 * are released, so a key pressed in one phase still acts in the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/input/InputConfiguration.h"
#include "game/input/InputManager.h"
#include "game/player/KdHeadBob.h"
#include "game/player/PlayerHealth.h"
#include "game/player/RigidbodyControllerTypes.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/weapons/IHealth.h"
#include "support/GameHarness.h"

namespace Korvex {
namespace {

using engine::KeyCode;
using engine::Vector3;

// The shipped "Sandbox/RigidbodyPlayer" in the whole game, at frames of 0.02 s.
class ShippedRigidbodyPlayer : public ::testing::Test {
protected:
    // Static because it runs while the fixture is still being constructed, as the initialiser of
    // `game`. The controller types are therefore registered before the harness exists and before
    // the template is spawned.
    static engine::testing::HarnessOptions Options() {
        RegisterRigidbodyControllerTypes(engine::TypeRegistry::Get());
        auto options = engine::testing::GameHarness::ShippedContent();
        // Sets the time scale of the frame counts below: 50 frames are 1 s, 100 frames are 2 s.
        options.frameSeconds = 0.02;
        return options;
    }

    // The template standing at `position` (its capsule centre), after one frame.
    engine::GameObject& Spawn(Vector3 position) {
        engine::GameObject* player = game.Scene().Spawn("Sandbox/RigidbodyPlayer");
        EXPECT_NE(player, nullptr);
        player->GetTransform().SetPosition(position);
        // Hands the new position to physics before the frame runs, so that frame starts from
        // `position` and not from where the template was spawned.
        engine::Physics::SyncTransforms();
        game.Frame();
        return *player;
    }

    // The count runs over the whole log of the test, so a caller that wants only new problems has
    // to compare it with an earlier count.
    int Problems() {
        return game.Log().CountOf(engine::LogLevel::Error) +
               game.Log().CountOf(engine::LogLevel::Warning);
    }

    engine::testing::GameHarness game{Options()};
};

TEST_F(ShippedRigidbodyPlayer, LoadsWiredAndWalksRunsJumpsAndBobsOnKeyboardAndMouse) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({100.0f, 1.0f, 100.0f});
    // The box is 1 high and centred at -0.5, so it reaches from -1 to 0 and its top is the plane y
    // = 0. A capsule centre at 0.9 then puts the player on the surface.
    box->SetCenter({0.0f, -0.5f, 0.0f});
    engine::GameObject& player = Spawn({0.0f, 0.9f, 0.0f});
    EXPECT_EQ(Problems(), 0);

    auto* controller = player.GetComponent<RigidbodyFirstPersonController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->IsInert());
    ASSERT_NE(player.GetComponent<engine::CapsuleCollider>(), nullptr);
    ASSERT_NE(player.GetComponent<engine::Rigidbody>(), nullptr);
    engine::Camera* eye = controller->cam.Get();
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(&eye->GetTransform().Parent()->GetGameObject(), &player);
    // Local to the capsule centre: 0.9 + 0.7 places the eye 1.6 above the ground.
    EXPECT_NEAR(eye->GetTransform().LocalPosition().y, 0.7f, 1e-4f);
    auto* bob = eye->GetGameObject().GetComponent<KdHeadBob>();
    ASSERT_NE(bob, nullptr);
    // The bob refers to the controller through an interface, so the controller is cast to that
    // base before the two pointers are compared.
    EXPECT_EQ(bob->rigidbodyFirstPersonController.Get(),
              static_cast<IFirstPersonBody*>(controller));
    EXPECT_EQ(bob->Camera.Get(), eye);
    // Its own input rig, with the keyboard-and-mouse configuration.
    EXPECT_EQ(engine::FindObjectsOfType<InputManager>().size(), 1u);
    // Must stop the test on failure, since the next line dereferences the configuration.
    ASSERT_TRUE(InputManager::PlayerOneConfiguration());
    EXPECT_EQ(InputManager::PlayerOneConfiguration()->name, "KeyboardAndMouse");

    // 0.6 s to settle; the walking and jumping below presume a grounded player.
    game.RunFrames(30);
    ASSERT_TRUE(controller->Grounded());

    // W walks forward; the camera bobs while it does.
    game.Device().KeyDown(KeyCode::W);
    // Both start outside any height the eye can reach, so the first sample replaces them.
    float lowest = 10.0f;
    float highest = -10.0f;
    // Samples every frame because the bob swings up and down; comparing only the first and last
    // heights could miss it.
    for (int i = 0; i < 100; ++i) {
        game.Frame();
        const float y = eye->GetTransform().LocalPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    const float walked = player.GetTransform().Position().z;
    // More than 5 units in 2 s, an average above 2.5 units per second, along +z only.
    EXPECT_GT(walked, 5.0f);
    EXPECT_NEAR(std::fabs(player.GetTransform().Position().x), 0.0f, 0.05f);
    EXPECT_GT(highest - lowest, 0.05f);
    EXPECT_FALSE(controller->Running());

    // Left shift runs: faster than walking.
    const float walkSpeed = controller->Velocity().Magnitude();
    game.Device().KeyDown(KeyCode::LeftShift);
    // W is still held, so shift is the only change between the two speeds compared.
    game.RunFrames(100);
    EXPECT_TRUE(controller->Running());
    EXPECT_GT(controller->Velocity().Magnitude(), 1.5f * walkSpeed);
    game.Device().KeyUp(KeyCode::LeftShift);
    game.Device().KeyUp(KeyCode::W);
    // 2 s without keys must bring the body to rest, which also keeps leftover speed out of the
    // jump.
    game.RunFrames(100);
    EXPECT_LT(controller->Velocity().Magnitude(), 0.01f);

    // Space jumps.
    game.Device().KeyDown(KeyCode::Space);
    // The key is down for a single frame, which has to be enough to start the jump.
    game.Frame();
    game.Device().KeyUp(KeyCode::Space);
    float peak = 0.0f;
    // Keeps the highest point over 0.8 s, as the frame of the top is not known. From a rest height
    // of 0.9, passing 1.2 takes a rise of more than 0.3.
    for (int i = 0; i < 40; ++i) {
        game.Frame();
        peak = std::max(peak, player.GetTransform().Position().y);
    }
    EXPECT_GT(peak, 1.2f);
    game.RunFrames(60);
    EXPECT_TRUE(controller->Grounded());
    EXPECT_FALSE(controller->Jumping());
    EXPECT_EQ(Problems(), 0);
}

TEST_F(ShippedRigidbodyPlayer, PlacedInTheSandboxSharesItsInputRigAndStandsOnItsGround) {
    ASSERT_TRUE(game.LoadScene("Sandbox"));
    game.Frame();
    // Taken after the scene's first frame, so messages from the scene itself are not charged to
    // the player.
    const int before = Problems();
    engine::GameObject& player = Spawn({6.0f, 0.95f, -3.0f});
    game.RunFrames(50);
    EXPECT_EQ(Problems(), before);
    EXPECT_EQ(engine::FindObjectsOfType<InputManager>().size(), 1u);
    auto* controller = player.GetComponent<RigidbodyFirstPersonController>();
    EXPECT_TRUE(controller->Grounded());
    // Spawned at 0.95, it has to drop the last 0.05 and rest at 0.9.
    EXPECT_NEAR(player.GetTransform().Position().y, 0.9f, 0.05f);
}

TEST_F(ShippedRigidbodyPlayer, ItCanBeHurtAndDeadItStandsStillUntilItsHealthComesBack) {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({100.0f, 1.0f, 100.0f});
    box->SetCenter({0.0f, -0.5f, 0.0f});
    engine::GameObject& player = Spawn({0.0f, 0.9f, 0.0f});
    game.RunFrames(30);
    auto* health = player.GetComponent<PlayerHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(player.GetComponent<IHealth>(), static_cast<IHealth*>(health));
    ASSERT_TRUE(health->IsAlive());
    // Read from the content, so the test holds for any full health above 10.
    const int32_t full = health->Health();

    // Leaves exactly 10, and the next hit takes exactly 10: with a full health of 100, 100 - 90 =
    // 10, then 0. Death thus comes at zero, not only below it.
    health->TakeDamage(full - 10);
    EXPECT_EQ(health->Health(), 10);
    EXPECT_TRUE(health->IsAlive());
    health->TakeDamage(10);
    EXPECT_FALSE(health->IsAlive());
    // Gives the player a frame to react to its death before its position is recorded.
    game.Frame();

    // Dead: W moves nothing.
    const Vector3 at = player.GetTransform().Position();
    game.Device().KeyDown(KeyCode::W);
    game.RunFrames(50);
    EXPECT_LT(Vector3::Distance(player.GetTransform().Position(), at), 0.05f);
    engine::Transform* killCam = player.GetTransform().Find("KillCam");
    ASSERT_NE(killCam, nullptr);
    engine::GameObject& eye =
        player.GetComponent<RigidbodyFirstPersonController>()->cam->GetGameObject();
    EXPECT_TRUE(killCam->GetGameObject().ActiveSelf()) << "the kill camera shows the death";
    EXPECT_FALSE(eye.ActiveSelf());

    // Alive again (a respawn gives the health back): W walks.
    health->Health(full);
    // W has been down since the player was dead, so it walks again without a new press and must
    // cover more than 2 units in 1 s. The two cameras swap back as well.
    game.RunFrames(50);
    EXPECT_GT(player.GetTransform().Position().z, at.z + 2.0f);
    EXPECT_FALSE(killCam->GetGameObject().ActiveSelf());
    EXPECT_TRUE(eye.ActiveSelf());
    game.Device().KeyUp(KeyCode::W);
    EXPECT_EQ(Problems(), 0);
}

}  // namespace
}  // namespace Korvex
