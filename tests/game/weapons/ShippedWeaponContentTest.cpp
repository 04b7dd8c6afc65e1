/*
 * Checks the weapon content as the game ships it rather than cut-down templates. One test runs the
 * content checker over the resources; the others load the Sandbox scene in a game harness, let
 * simulated time pass and read the outcome from the live objects. Input goes through the harness's
 * device or straight to the inventory, and time must run before the result is read, because drops,
 * aiming and zooming take effect over frames. A harness is built per test, so nothing carried or
 * aimed at in one reaches the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/KeyCode.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponSight.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"

namespace Korvex::testing {
namespace {

// Every weapon record, weapon object, effect and the player template of the shipped content
// load without a problem.
TEST(ShippedWeaponContentTest, WeaponsEffectsAndThePlayerLoadCleanly) {
    // The weapon types enter the registry before the check, so the checker can know them when it
    // reaches the weapon records.
    RegisterWeaponTypes(engine::TypeRegistry::Get());
    engine::testing::GameHarness game;
    std::vector<std::string> problems;
    for (const engine::ContentError& e : engine::CheckContent(game.Rt().GetResources())) {
        // Problems elsewhere in the content are left out here. An error counts when its path
        // contains one of the three fragments, so the slashes around the folder names matter: a
        // file called Weapons.json at the top level would not match.
        const bool ours = e.file.find("/Weapons/") != std::string::npos ||
                          e.file.find("/Effects/") != std::string::npos ||
                          e.file.find("Player.json") != std::string::npos;
        if (ours) {
            problems.push_back(e.ToString());
        }
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // while the vector is empty. Only the first problem is printed.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The sandbox's player starts with the pistol alone, so each pick-up there adds a weapon.
TEST(ShippedWeaponContentTest, TheSandboxPlayerStartsWithThePistolAlone) {
    engine::testing::GameHarness game;
    ASSERT_TRUE(game.LoadScene("Sandbox"));
    game.Frame();
    auto* inventory = engine::FindObjectOfType<PlayerInventory>();
    ASSERT_NE(inventory, nullptr);
    std::vector<std::string> carried;
    size_t compartments = 0;
    for (const InventoryGroup& group : inventory->GetGroups()) {
        for (const WeaponCompartment& compartment : group.weaponCompartment) {
            // Empty compartments are counted too, while only filled ones add a name. The inventory
            // must therefore offer six places with exactly one of them in use.
            ++compartments;
            if (compartment.weapon) {
                carried.push_back(compartment.weapon->DisplayName());
            }
        }
    }
    EXPECT_EQ(carried, (std::vector<std::string>{"Pistol"}));
    EXPECT_EQ(compartments, 6u);
}

// A weapon the player throws down lands where he can pick it up again without a step.
TEST(ShippedWeaponContentTest, ADroppedWeaponLandsWithinReach) {
    engine::testing::GameHarness game;
    ASSERT_TRUE(game.LoadScene("Sandbox"));
    // The weapon in hand is looked up after a second of play, and the assertions below stop the
    // test if none is active by then.
    game.RunSeconds(1.0);
    auto* inventory = engine::FindObjectOfType<PlayerInventory>();
    ASSERT_NE(inventory, nullptr);
    engine::GameObject* held = inventory->GetActiveWeapon();
    ASSERT_NE(held, nullptr);
    auto* identifier = held->GetComponent<WeaponIdentifier>();
    ASSERT_NE(identifier, nullptr);
    inventory->DropWeapon(identifier->Weapon());
    // Three seconds give the dropped weapon time to fall and come to rest. The player gets no
    // input meanwhile, so he stands where he threw it.
    game.RunSeconds(3.0);

    engine::GameObject* player = engine::GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    // The path is searched from the player down, and the text below from the prompt down, so
    // renaming either object in the content breaks this test.
    engine::Transform* prompt = player->GetTransform().Find("HUD/Pickup");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->GetGameObject().ActiveSelf()) << "the dropped pistol is out of reach";
    engine::Transform* text = prompt->Find("Text");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetGameObject().GetComponent<engine::Text>(), nullptr);
    EXPECT_EQ(text->GetGameObject().GetComponent<engine::Text>()->GetText(), "Pick up: Pistol");
}

// Aiming brings each weapon's sight onto the screen's aim point (where its shots go), with the
// view narrowed by the weapon's own amount, most for the sniper, whose scope takes the model's
// place; letting go gives the view back.
TEST(ShippedWeaponContentTest, AimingBringsTheSightOntoTheAimPointAndZooms) {
    struct Case {
        const char* weapon;
        float widestView;  // the narrowed view is at most this wide, in degrees
        // Decides two checks at once: true wants the scope shown and the model hidden, false wants
        // no scope showing and the model visible.
        bool scope;
    };
    const Case cases[] = {{"Pistol", 52.0f, false},
                          {"Rifle", 45.0f, false},
                          {"Shotgun", 55.0f, false},
                          {"Launcher", 50.0f, false},
                          {"Sniper", 20.0f, true}};
    engine::testing::GameHarness game;
    ASSERT_TRUE(game.LoadScene("Sandbox"));
    game.RunSeconds(0.5);
    auto* inventory = engine::FindObjectOfType<PlayerInventory>();
    engine::Camera* camera = engine::Camera::Main();
    engine::GameObject* weapons = engine::GameObject::Find("Player/Main Camera/Weapons");
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(weapons, nullptr);
    // Taken before the first aim, this is the view that must come back after each weapon. Reading
    // it inside the loop would hide a view that drifts from case to case.
    const float view = camera->fieldOfView;
    // The centre of the screen in pixels: a 1920 by 1080 screen gives (960, 540, 0).
    const engine::Vector3 aimPoint{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f,
                                   0.0f};
    auto sightOnScreen = [&](const WeaponSight& sight) {
        engine::Vector3 p = camera->WorldToScreenPoint(sight.sightPoint->GetTransform().Position());
        // Depth is dropped so that the distance to the aim point is measured in pixels across the
        // screen only.
        p.z = 0.0f;
        return p;
    };
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        engine::Transform* found = weapons->GetTransform().Find(c.weapon);
        ASSERT_NE(found, nullptr);
        engine::GameObject* weapon = &found->GetGameObject();
        // The weapon is chosen by the id of its record, and a second passes before aiming so that
        // the change is over.
        inventory->ActivateWeapon(weapon->GetComponent<WeaponIdentifier>()->Weapon()->Id());
        game.RunSeconds(1.0);
        auto* sight = weapon->GetComponent<WeaponSight>();
        ASSERT_NE(sight, nullptr);
        ASSERT_TRUE(weapon->ActiveSelf());

        game.Device().KeyDown(engine::KeyCode::Mouse1);
        game.RunSeconds(1.0);
        // Being at most 2 pixels off counts as on the point. The camera is read again on each
        // call, so the position is judged in the narrowed view.
        EXPECT_LT((sightOnScreen(*sight) - aimPoint).Magnitude(), 2.0f) << "px from the aim point";
        EXPECT_LE(camera->fieldOfView, c.widestView);
        // A weapon with no scope object gives false here without touching the null reference,
        // which is what the four unscoped cases expect.
        EXPECT_EQ(sight->scope && sight->scope->ActiveSelf(), c.scope);
        EXPECT_EQ(sight->model->ActiveSelf(), !c.scope);

        // The button is released inside the loop so that the next weapon starts from the hip with
        // the full view.
        game.Device().KeyUp(engine::KeyCode::Mouse1);
        game.RunSeconds(1.0);
        // The lower bound proves that the sight really moved. Without it, a sight that sat on the
        // aim point all the time would pass the check above.
        EXPECT_GT((sightOnScreen(*sight) - aimPoint).Magnitude(), 60.0f) << "back at the hip";
        // The comparison allows only rounding error, so the view has to arrive at its old value
        // and not merely come near it.
        EXPECT_FLOAT_EQ(camera->fieldOfView, view);
        EXPECT_TRUE(sight->model->ActiveSelf());
    }
}

// Putting a weapon away while aiming gives the camera its view back and hides the scope.
TEST(ShippedWeaponContentTest, SwitchingAwayWhileZoomedGivesTheViewBack) {
    engine::testing::GameHarness game;
    ASSERT_TRUE(game.LoadScene("Sandbox"));
    game.RunSeconds(0.5);
    auto* inventory = engine::FindObjectOfType<PlayerInventory>();
    engine::Camera* camera = engine::Camera::Main();
    engine::GameObject* sniper = &engine::GameObject::Find("Player/Main Camera/Weapons")
                                      ->GetTransform()
                                      .Find("Sniper")
                                      ->GetGameObject();
    // Must be read before the zoom begins, since it is the value expected back at the end.
    const float view = camera->fieldOfView;
    inventory->ActivateWeapon(sniper->GetComponent<WeaponIdentifier>()->Weapon()->Id());
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    game.Device().KeyDown(engine::KeyCode::Mouse1);
    game.RunSeconds(1.0);
    engine::GameObject* scope = sniper->GetComponent<WeaponSight>()->scope.Get();
    ASSERT_NE(scope, nullptr);
    // Proves that the scope was up before the weapon is put away. If aiming had failed, the two
    // final checks would pass without testing anything.
    ASSERT_TRUE(scope->ActiveSelf());

    // The mouse button stays down on purpose: the view has to come back because the weapon is
    // gone, not because aiming was let go.
    inventory->DeactivateAllWeapons();
    game.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, view);
    EXPECT_FALSE(scope->ActiveSelf());
}

}  // namespace
}  // namespace Korvex::testing
