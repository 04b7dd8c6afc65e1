// Index of this file:
//   [SECTION] helpers and the player template
//   [SECTION] the level's player
//   [SECTION] the sandbox's player

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/Ui_Man.h"
#include "game/level/Utils_.h"
#include "game/player/FPController.h"
#include "game/player/FirstPersonTypes.h"
#include "game/player/PlayerBodySwitch.h"
#include "game/player/PlayerHealth.h"
#include "game/player/RigidbodyFirstPersonController.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "support/GameHarness.h"

namespace Korvex::testing {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

// =================================================================================================
// [SECTION] helpers and the player template

engine::testing::HarnessOptions Shipped() {
    RegisterFirstPersonTypes(engine::TypeRegistry::Get());
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
    range::Ui_Man::istouch = true;
    range::Utils_::Level = 1;
    return engine::testing::GameHarness::ShippedContent();
}

std::vector<std::string> Errors(engine::testing::GameHarness& game) {
    return game.Log().Messages(engine::LogLevel::Error);
}

float Yaw(const GameObject& player) {
    const Vector3 f = player.GetTransform().Forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

TEST(ShippedPlayerTest, ThePlayerTemplateAndTheSandboxLoadCleanly) {
    engine::testing::GameHarness game(Shipped());
    std::vector<std::string> problems;
    for (const engine::ContentError& e : engine::CheckContent(game.Rt().GetResources())) {
        const bool ours = e.file.find("/Player/") != std::string::npos ||
                          e.file.find("/Sandbox/") != std::string::npos ||
                          e.file.find("Player.json") != std::string::npos ||
                          e.file.find("Sandbox.json") != std::string::npos ||
                          e.file.find("Level.json") != std::string::npos;
        if (ours) {
            problems.push_back(e.ToString());
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// =================================================================================================
// [SECTION] the level's player

// The level scene: the player at the firing line turns the view by touch drags once the
// briefing is gone, not while the finger is on the fire button.
class LevelPlayer : public ::testing::Test {
protected:
    LevelPlayer() : game(Shipped()) {}

    void Start() {
        ASSERT_TRUE(game.LoadScene("Scenes/Home"));
        game.RunFrames(2);
        ASSERT_TRUE(game.LoadScene("Scenes/Level"));
        game.RunFrames(30);
        player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
    }
    // A finger drawn six steps to the right from `from`, one a frame.
    void Drag(engine::Vector2 from, float step = 50.0f) {
        engine::DeviceInput& d = game.Device();
        d.TouchBegan(3, from);
        game.Frame();
        for (int i = 1; i <= 6; ++i) {
            d.TouchMoved(3, {from.x + step * static_cast<float>(i), from.y});
            game.Frame();
        }
        d.TouchEnded(3);
        game.RunFrames(2);
    }

    engine::testing::GameHarness game;
    GameObject* player = nullptr;
};

TEST_F(LevelPlayer, StandsAtTheFiringLineAndLooksByTouchOnceTheBriefingIsClosed) {
    Start();
    const auto& body = *player->GetComponent<engine::CharacterController>();
    EXPECT_TRUE(body.IsGrounded());
    const Vector3 at = player->GetTransform().Position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    EXPECT_NEAR(player->GetComponent<FPController>()->Camera()->GetTransform().Position().y, 1.62f,
                0.01f);

    // The briefing is open: the drag does nothing.
    const float yaw = Yaw(*player);
    Drag({300.0f, 360.0f});
    EXPECT_FLOAT_EQ(Yaw(*player), yaw);

    ASSERT_TRUE(game.Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game.RunFrames(2);
    Drag({300.0f, 360.0f});
    // 300 pixels × 0.1 × sensitivity 1.5.
    EXPECT_NEAR(Yaw(*player) - yaw, 45.0f, 0.5f);
    EXPECT_TRUE(Errors(game).empty()) << Errors(game).front();
}

TEST_F(LevelPlayer, AFingerOnTheFireButtonDoesNotTurnTheView) {
    Start();
    ASSERT_TRUE(game.Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game.RunFrames(2);
    engine::Vector2 fire;
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
    const float yaw = Yaw(*player);
    // Drawn across the button, never leaving it.
    Drag({fire.x - 40.0f, fire.y}, 12.0f);
    EXPECT_FLOAT_EQ(Yaw(*player), yaw);
    // Held on the button the weapon fired.
    EXPECT_GT(range::Ui_Man::bb_count, 0);
}

// On a phone one thumb holds fire while the other aims: any finger that is not on a control
// turns the view, whichever touched first.
TEST_F(LevelPlayer, ASecondFingerTurnsTheViewWhileTheFirstHoldsFire) {
    Start();
    ASSERT_TRUE(game.Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game.RunFrames(2);
    engine::Vector2 fire;
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
    engine::DeviceInput& d = game.Device();
    d.TouchBegan(1, fire);
    game.RunFrames(3);
    const float yaw = Yaw(*player);
    Drag({300.0f, 360.0f});
    d.TouchEnded(1);
    game.RunFrames(2);
    // 300 pixels × 0.1 × sensitivity 1.5.
    EXPECT_NEAR(Yaw(*player) - yaw, 45.0f, 0.5f);
    EXPECT_GT(range::Ui_Man::bb_count, 0) << "and the weapon fired";
}

TEST_F(LevelPlayer, AMouseDragTurnsTheViewOnADesktop) {
    Start();
    ASSERT_TRUE(game.Pointer().Click("Canvas/Information_pop/Panel/OK"));
    game.RunFrames(2);
    engine::DeviceInput& d = game.Device();
    d.MouseMovedTo({300.0f, 360.0f});
    game.Frame();
    const float yaw = Yaw(*player);
    d.KeyDown(KeyCode::Mouse0);
    game.Frame();
    for (int i = 1; i <= 4; ++i) {
        d.MouseMovedTo({300.0f + 50.0f * static_cast<float>(i), 360.0f});
        game.Frame();
    }
    d.KeyUp(KeyCode::Mouse0);
    game.Frame();
    EXPECT_NEAR(Yaw(*player) - yaw, 30.0f, 0.5f);
}

// The health bar of the player's HUD: its handle lies inside the bar and covers the health's
// share of it, from the left.
TEST_F(LevelPlayer, TheHealthBarsHandleFillsTheHealthsShareOfTheBar) {
    Start();
    engine::Transform* bar = player->GetTransform().Find("HUD/Status/HealthBar");
    ASSERT_NE(bar, nullptr);
    const auto* track = bar->GetGameObject().GetComponent<engine::RectTransform>();
    const auto* handle = bar->Find("Handle")->GetGameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(handle, nullptr);
    auto& health = *player->GetComponent<PlayerHealth>();
    // Columns: health, share of the bar's width.
    const std::vector<std::pair<int32_t, float>> cases{{60, 0.6f}, {25, 0.25f}, {100, 1.0f}};
    for (const auto& [hp, share] : cases) {
        health.Health(hp);
        game.RunFrames(2);
        const engine::Rect t = track->ScreenRect();
        const engine::Rect h = handle->ScreenRect();
        EXPECT_NEAR(h.x, t.x, 0.5f) << hp;
        EXPECT_NEAR(h.y, t.y, 0.5f) << hp;
        EXPECT_NEAR(h.height, t.height, 0.5f) << hp;
        EXPECT_NEAR(h.width, t.width * share, 0.5f) << hp;
    }
}

// =================================================================================================
// [SECTION] the sandbox's player

// The sandbox: a keyboard-and-mouse player with the pointer locked.
class SandboxPlayer : public ::testing::Test {
protected:
    SandboxPlayer() : game(Shipped()) {
        EXPECT_TRUE(game.LoadScene("Scenes/Sandbox"))
            << (Errors(game).empty() ? "" : Errors(game).front());
        game.RunFrames(30);
        player = GameObject::Find("Player");
    }
    // Puts the player at `at` and turns the view by mouse (the locked pointer looks every
    // frame, so the view is turned the way a player turns it).
    // `pitchDegrees` looks down when positive.
    void Teleport(Vector3 at, float yawDegrees, float pitchDegrees = 0.0f) {
        player->GetTransform().SetPosition(at);
        // 0.2 degrees a pixel: sensitivity 2 × 0.1 per pixel; the pointer moving up looks up.
        game.Device().MouseMovedBy({yawDegrees / 0.2f, -pitchDegrees / 0.2f});
        game.RunFrames(3);
    }
    void Tap(KeyCode key) {
        game.Device().KeyDown(key);
        game.Frame();
        game.Device().KeyUp(key);
        game.Frame();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            game.Frame();
        }
        return done();
    }
    FPController& Controller() { return *player->GetComponent<FPController>(); }
    PlayerHealth& Health() { return *player->GetComponent<PlayerHealth>(); }

    engine::testing::GameHarness game;
    GameObject* player = nullptr;
};

TEST_F(SandboxPlayer, ALadderLeadsUpATowerWhoseTopIsAFallThatHurts) {
    // In front of the 4 m tower's ladder, facing it (west).
    Teleport({-14.0f, 0.92f, 6.0f}, -90.0f);
    game.Device().KeyDown(KeyCode::W);
    ASSERT_TRUE(RunUntil([&] { return Controller().FPClimb().OnLadder(); }, 200));
    ASSERT_TRUE(RunUntil(
        [&] {
            return !Controller().FPClimb().OnLadder() && player->GetTransform().Position().y > 4.5f;
        },
        600));
    game.Device().KeyUp(KeyCode::W);
    game.RunFrames(30);
    EXPECT_NEAR(player->GetTransform().Position().y, 4.92f, 0.05f);
    EXPECT_EQ(Health().Health(), 100);
    // Turn round and walk off the edge.
    Teleport(player->GetTransform().Position(), 180.0f);
    game.Device().KeyDown(KeyCode::W);
    ASSERT_TRUE(RunUntil([&] { return player->GetTransform().Position().y < 1.0f; }, 400));
    game.Device().KeyUp(KeyCode::W);
    game.RunFrames(2);
    EXPECT_EQ(Health().Health(), 75);
}

TEST_F(SandboxPlayer, TheTallestTowerKillsAndTheRespawnKeyBringsThePlayerBack) {
    Teleport({-17.0f, 12.92f, 22.0f}, 90.0f);
    game.Device().KeyDown(KeyCode::W);
    ASSERT_TRUE(RunUntil([&] { return !Health().IsAlive(); }, 600));
    game.Device().KeyUp(KeyCode::W);
    game.RunSeconds(3.2);
    auto* message = GameObject::Find("Sandbox HUD")->GetTransform().Find("Respawn/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetGameObject().GetComponent<engine::Text>()->GetText(),
              "Respawn after: Press the \"Space\" Key");
    Tap(KeyCode::Space);
    ASSERT_TRUE(Health().IsAlive());
    const Vector3 at = player->GetTransform().Position();
    EXPECT_LE(std::hypot(at.x, at.z + 3.0f), 1.2f + 1e-4f);
    game.RunFrames(10);
    EXPECT_FALSE(Controller().lockMovement);
    EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->IsGrounded());
}

TEST_F(SandboxPlayer, WalkingIntoThePoolStartsASwim) {
    Teleport({12.0f, 0.92f, 9.0f}, 90.0f);
    game.Device().KeyDown(KeyCode::W);
    ASSERT_TRUE(RunUntil([&] { return Controller().FPSwimming().IsSwim(); }, 200));
    game.RunFrames(60);
    game.Device().KeyUp(KeyCode::W);
    // Out over the water, floating.
    EXPECT_GT(player->GetTransform().Position().x, 15.0f);
    EXPECT_NEAR(player->GetTransform().Position().y, 0.92f, 0.05f);
}

// The sandbox's switch key hands the view to the rigid-body player where the tester stands,
// which walks on the same keys, and back.
TEST_F(SandboxPlayer, TheSwitchKeySwapsToTheRigidBodyPlayerAndBack) {
    auto* bodySwitch = engine::FindObjectOfType<PlayerBodySwitch>();
    ASSERT_NE(bodySwitch, nullptr);
    ASSERT_EQ(bodySwitch->bodies.size(), 2u);
    GameObject* rigid = bodySwitch->bodies[1].Get();
    ASSERT_NE(rigid, nullptr);
    EXPECT_FALSE(rigid->ActiveSelf());
    Teleport({5.0f, 0.92f, 0.0f}, 90.0f);

    Tap(KeyCode::B);
    EXPECT_FALSE(player->ActiveSelf());
    ASSERT_TRUE(rigid->ActiveSelf());
    EXPECT_NEAR(rigid->GetTransform().Position().x, 5.0f, 0.1f);
    game.Device().KeyDown(KeyCode::W);
    game.RunSeconds(1.0);
    game.Device().KeyUp(KeyCode::W);
    // Facing east, it walked east.
    const Vector3 walked = rigid->GetTransform().Position();
    EXPECT_GT(walked.x, 7.0f);
    EXPECT_NEAR(walked.z, 0.0f, 0.5f);
    EXPECT_TRUE(rigid->GetComponent<RigidbodyFirstPersonController>()->Grounded());
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);

    Tap(KeyCode::B);
    EXPECT_FALSE(rigid->ActiveSelf());
    ASSERT_TRUE(player->ActiveSelf());
    EXPECT_NEAR(player->GetTransform().Position().x, rigid->GetTransform().Position().x, 0.1f);
    game.RunFrames(30);
    EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->IsGrounded());
}

// The rigid-body player walks onto a step as high as the character-collider player climbs
// (0.3 m), and stops at a higher one.
class RigidBodyStep : public SandboxPlayer, public ::testing::WithParamInterface<float> {};

INSTANTIATE_TEST_SUITE_P(Heights, RigidBodyStep, ::testing::Values(0.15f, 0.3f, 0.5f),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param * 100)) + "cm";
                         });

TEST_P(RigidBodyStep, WalksOntoAStepNoHigherThanTheOtherPlayerClimbs) {
    const float height = GetParam();
    const bool climbs = height <= 0.3f;
    auto* bodySwitch = engine::FindObjectOfType<PlayerBodySwitch>();
    ASSERT_NE(bodySwitch, nullptr);
    GameObject* rigid = bodySwitch->bodies[1].Get();
    Teleport({5.0f, 0.92f, 0.0f}, 90.0f);
    Tap(KeyCode::B);
    ASSERT_TRUE(rigid->ActiveSelf());
    game.RunFrames(20);
    const float standing = rigid->GetTransform().Position().y;
    // A step from 1.5 m ahead (east), 10 m deep.
    GameObject* step = GameObject::Create("Step");
    step->GetTransform().SetPosition({11.5f, height * 0.5f, 0.0f});
    step->AddComponent<engine::BoxCollider>()->SetSize({10.0f, height, 4.0f});
    game.RunFrames(2);
    game.Device().KeyDown(KeyCode::W);
    game.RunSeconds(1.0);
    game.Device().KeyUp(KeyCode::W);
    game.RunFrames(20);
    const Vector3 at = rigid->GetTransform().Position();
    if (climbs) {
        EXPECT_LT(at.x, 16.0f) << "still on it";
        EXPECT_GT(at.x, 7.0f) << "past the step's face";
        EXPECT_NEAR(at.y, standing + height, 0.05f) << "standing on it";
    } else {
        EXPECT_LT(at.x, 6.5f) << "at the step's face";
        EXPECT_NEAR(at.y, standing, 0.05f);
    }
}

TEST_F(SandboxPlayer, TheWeaponTableGivesARifle) {
    Teleport({-9.0f, 0.92f, 5.05f}, 0.0f);
    game.RunFrames(10);
    GameObject* prompt = player->GetTransform().Find("HUD/Pickup")
                             ? &player->GetTransform().Find("HUD/Pickup")->GetGameObject()
                             : nullptr;
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->ActiveSelf());
    Tap(KeyCode::F);
    game.RunSeconds(0.5);
    GameObject* active = player->GetComponent<PlayerInventory>()->GetActiveWeapon();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Name(), "Rifle");
    EXPECT_EQ(GameObject::Find("Rifle Pickup"), nullptr);
}

// After a weapon change the crosshair follows the new weapon's animation, though the
// inventory's change window closes before the new weapon is in hand: walking with the rifle
// spreads the arms to the walking spread.
TEST_F(SandboxPlayer, TheCrosshairFollowsTheWeaponTakenUp) {
    Teleport({-9.0f, 0.92f, 5.05f}, 0.0f);
    game.RunFrames(10);
    Tap(KeyCode::F);
    game.RunSeconds(1.0);
    GameObject* rifle = player->GetComponent<PlayerInventory>()->GetActiveWeapon();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->Name(), "Rifle");
    auto& crosshair =
        *player->GetTransform().Find("HUD")->GetGameObject().GetComponent<Crosshair>();
    size_t walk = 0;
    while (walk < crosshair.crosshairParam.size() &&
           crosshair.crosshairParam[walk].state != "Walk") {
        ++walk;
    }
    ASSERT_LT(walk, crosshair.Vectors().size());
    // Backwards, away from the table.
    game.Device().KeyDown(KeyCode::S);
    ASSERT_TRUE(RunUntil(
        [&] { return rifle->GetComponent<WeaponAnimationSystem>()->ActiveState() == "Walk"; }, 60));
    game.RunSeconds(0.5);
    EXPECT_EQ(crosshair.LastState(), "Walk");
    const Vector3 up = player->GetTransform()
                           .Find("HUD/Crosshair/Up")
                           ->GetGameObject()
                           .GetComponent<engine::RectTransform>()
                           ->LocalPosition();
    EXPECT_NEAR(Vector3::Distance(up, crosshair.Vectors()[walk].up), 0.0f, 1e-4f);
    game.Device().KeyUp(KeyCode::S);
}

TEST_F(SandboxPlayer, ACrateIsCarriedAndThrown) {
    // Behind the first crate, looking down at it.
    Teleport({6.0f, 0.92f, 6.4f}, 0.0f, 35.0f);
    Tap(KeyCode::G);
    ASSERT_TRUE(Controller().FPGrab().IsGrab());
    engine::GameObject* crate = Controller().FPGrab().GrabObject();
    ASSERT_NE(crate, nullptr);
    game.RunFrames(30);
    game.Device().KeyDown(KeyCode::Mouse0);
    game.Frame();
    game.Device().KeyUp(KeyCode::Mouse0);
    EXPECT_FALSE(Controller().FPGrab().IsGrab());
    EXPECT_GT(crate->GetComponent<engine::Rigidbody>()->Velocity().Magnitude(), 1.0f);
}

TEST_F(SandboxPlayer, TheMouseLooksWithThePointerLockedAndTheBackKeyFreesIt) {
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(Errors(game).empty()) << Errors(game).front();
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
    const float yaw = Yaw(*player);
    game.Device().MouseMovedBy({100.0f, 0.0f});
    game.Frame();
    // No button needed: 100 pixels × 0.1 × sensitivity 2.
    EXPECT_NEAR(Yaw(*player) - yaw, 20.0f, 0.1f);

    game.Device().KeyDown(KeyCode::Escape);
    game.Frame();
    game.Device().KeyUp(KeyCode::Escape);
    game.Frame();
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(engine::Cursor::Visible());
    game.Device().MouseMovedBy({100.0f, 0.0f});
    game.Frame();
    EXPECT_NEAR(Yaw(*player) - yaw, 20.0f, 0.1f);

    // A click takes the pointer back, and does not fire.
    auto* pistol = player->GetComponent<PlayerInventory>()->GetActiveWeapon();
    ASSERT_NE(pistol, nullptr);
    const int32_t loaded = pistol->GetComponent<WeaponReloadSystem>()->BulletCount();
    game.Device().KeyDown(KeyCode::Mouse0);
    game.Frame();
    game.Device().KeyUp(KeyCode::Mouse0);
    game.RunFrames(3);
    EXPECT_EQ(engine::Cursor::LockState(), engine::CursorLockMode::Locked);
    EXPECT_EQ(pistol->GetComponent<WeaponReloadSystem>()->BulletCount(), loaded);
}

TEST_F(SandboxPlayer, AClickWithThePointerLockedFiresThePistol) {
    auto* pistol = player->GetComponent<PlayerInventory>()->GetActiveWeapon();
    ASSERT_NE(pistol, nullptr);
    const int32_t loaded = pistol->GetComponent<WeaponReloadSystem>()->BulletCount();
    game.Device().KeyDown(KeyCode::Mouse0);
    game.RunFrames(3);
    EXPECT_TRUE(range::Ui_Man::isfire);
    game.Device().KeyUp(KeyCode::Mouse0);
    game.RunFrames(2);
    EXPECT_FALSE(range::Ui_Man::isfire);
    EXPECT_EQ(pistol->GetComponent<WeaponReloadSystem>()->BulletCount(), loaded - 1);
    for (const std::string& e : Errors(game)) {
        ADD_FAILURE() << e;
    }
}

}  // namespace
}  // namespace Korvex::testing
