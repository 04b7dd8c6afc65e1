/*
 * Checks how CanvasManager gets its references: from a content template, from code through its
 * properties, and not at all when a template is wrong. Each test builds its own harness from
 * CanvasOptions, which registers the component types and points at the test content, and then
 * spawns a template or creates the object by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/ValueTypes.h"
#include "game/menu/CanvasManager.h"
#include "game/menu/CanvasManagerTypes.h"
#include "game/player/FPController.h"
#include "game/player/PlayerHealth.h"
#include "support/GameHarness.h"

namespace Korvex {
namespace {

using Root = engine::Ref<engine::GameObject>;

// Runs while the harness's argument is evaluated, so the types are registered before the harness
// exists and before any template that uses them is spawned.
engine::testing::HarnessOptions CanvasOptions() {
    RegisterCanvasManagerTypes(engine::TypeRegistry::Get());
    engine::testing::HarnessOptions o;
    o.contentDir = SR_MENU_TEST_CONTENT_DIR;
    return o;
}

// Null when the root has no such child.
engine::GameObject* Child(engine::GameObject& root, const char* name) {
    engine::Transform* t = root.GetTransform().Find(name);
    return t ? &t->GetGameObject() : nullptr;
}

TEST(CanvasManager, ContentFillsEveryFieldAndThePropertiesReadAndWriteTheRoots) {
    engine::testing::GameHarness game(CanvasOptions());
    engine::GameObject* root = game.Scene().Spawn("Templates/Canvases");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);
    auto* canvases = root->GetComponent<CanvasManager>();
    ASSERT_NE(canvases, nullptr);
    engine::GameObject* player = Child(*root, "Player");
    engine::GameObject* menu = Child(*root, "Menu");
    engine::GameObject* hud = Child(*root, "HUD");
    EXPECT_EQ(canvases->playerController.Get(), player->GetComponent<FPController>());
    // The field holds the interface, so the component is converted to IHealth before the pointers
    // are compared.
    EXPECT_EQ(canvases->playerHealth.Get(),
              static_cast<IHealth*>(player->GetComponent<PlayerHealth>()));
    EXPECT_EQ(canvases->MenuCanvas().Get(), menu);
    EXPECT_EQ(canvases->HUDCanvas().Get(), hud);
    EXPECT_TRUE(canvases->pauseGame);
    EXPECT_TRUE(canvases->isActive);

    // The properties, as content and bound code reach them by name, are the same two roots.
    const engine::ComponentType& type = canvases->Type();
    const engine::FieldInfo* menuProperty = type.Members().FindField("MenuCanvas");
    const engine::FieldInfo* hudProperty = type.Members().FindField("HUDCanvas");
    ASSERT_NE(menuProperty, nullptr);
    ASSERT_NE(hudProperty, nullptr);
    Root read;
    // The accessors work on the address of a value, so what is passed must be a Root, the
    // property's own type.
    hudProperty->get(type.OwnerOf(*canvases), &read);
    EXPECT_EQ(read.Get(), hud);
    const Root swapped(hud);
    // Checks one direction: written by name, read back through the method. The HUD call below
    // checks the other, written through the method and read by name. The two roots end up swapped.
    menuProperty->set(type.OwnerOf(*canvases), &swapped);
    EXPECT_EQ(canvases->MenuCanvas().Get(), hud);
    canvases->HUDCanvas(Root(menu));
    hudProperty->get(type.OwnerOf(*canvases), &read);
    EXPECT_EQ(read.Get(), menu);
}

TEST(CanvasManager, StartsEmptyAndUnpaused) {
    engine::testing::GameHarness game(CanvasOptions());
    // Added in code, with no template to fill it, so these are the component's own defaults; the
    // template above sets both flags to true.
    auto* canvases = engine::GameObject::Create("Canvases")->AddComponent<CanvasManager>();
    EXPECT_FALSE(canvases->playerController);
    EXPECT_FALSE(canvases->MenuCanvas());
    EXPECT_FALSE(canvases->HUDCanvas());
    EXPECT_FALSE(canvases->playerHealth);
    EXPECT_FALSE(canvases->pauseGame);
    EXPECT_FALSE(canvases->isActive);
}

TEST(CanvasManager, PlayerFieldNamingAnObjectWithoutAControllerIsALoadError) {
    engine::testing::GameHarness game(CanvasOptions());
    // One wrong reference rejects the whole template: no object comes back, rather than one with
    // an empty field.
    EXPECT_EQ(game.Scene().Spawn("Templates/CanvasesWrongPlayer"), nullptr);
    bool named = false;
    for (const auto& e : game.Log().Entries()) {
        // A single error entry must name both the template and the field; two entries with one
        // name each would not count. Other entries may come before or after it.
        named = named || (e.level == engine::LogLevel::Error &&
                          e.message.find("CanvasesWrongPlayer") != std::string::npos &&
                          e.message.find("playerController") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace Korvex
