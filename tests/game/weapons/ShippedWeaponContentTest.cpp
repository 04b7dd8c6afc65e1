#include <gtest/gtest.h>

#include <string>

#include "engine/core/ContentCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponTypesRegistration.h"
#include "support/GameHarness.h"

namespace Korvex::testing {
namespace {

// Every weapon record, weapon object, effect and the player template of the shipped content
// load without a problem.
TEST(ShippedWeaponContentTest, WeaponsEffectsAndThePlayerLoadCleanly) {
    RegisterWeaponTypes(engine::TypeRegistry::Get());
    engine::testing::GameHarness game;
    std::vector<std::string> problems;
    for (const engine::ContentError& e : engine::CheckContent(game.Rt().GetResources())) {
        const bool ours = e.file.find("/Weapons/") != std::string::npos ||
                          e.file.find("/Effects/") != std::string::npos ||
                          e.file.find("Player.json") != std::string::npos;
        if (ours) {
            problems.push_back(e.ToString());
        }
    }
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
    game.RunSeconds(1.0);
    auto* inventory = engine::FindObjectOfType<PlayerInventory>();
    ASSERT_NE(inventory, nullptr);
    engine::GameObject* held = inventory->GetActiveWeapon();
    ASSERT_NE(held, nullptr);
    auto* identifier = held->GetComponent<WeaponIdentifier>();
    ASSERT_NE(identifier, nullptr);
    inventory->DropWeapon(identifier->Weapon());
    game.RunSeconds(3.0);

    engine::GameObject* player = engine::GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    engine::Transform* prompt = player->GetTransform().Find("HUD/Pickup");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->GetGameObject().ActiveSelf()) << "the dropped pistol is out of reach";
    engine::Transform* text = prompt->Find("Text");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetGameObject().GetComponent<engine::Text>(), nullptr);
    EXPECT_EQ(text->GetGameObject().GetComponent<engine::Text>()->GetText(), "Pick up: Pistol");
}

}  // namespace
}  // namespace Korvex::testing
