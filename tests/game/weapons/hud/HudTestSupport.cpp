/*
 * Starts a headless game on the HUD scene and finds its objects by path. The types are registered
 * while the harness options are built, so they are known before the scene loads.
 */
#include "HudTestSupport.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/HudTypes.h"
#include "game/weapons/WeaponTypesRegistration.h"

namespace Korvex::testing {

namespace {

engine::testing::HarnessOptions HudOptions() {
    // These flags are static, so a value left by an earlier test would carry over into this one.
    range::Ui_Man::isfire = false;
    range::Ui_Man::isaim = false;
    engine::TypeRegistry& registry = engine::TypeRegistry::Get();
    RegisterWeaponTypes(registry);
    RegisterHudTypes(registry);
    registry.Component<HudHealth>("HudHealth")
        .Field("health", &HudHealth::health)
        .Field("maxHealth", &HudHealth::maxHealth);
    engine::testing::HarnessOptions options;
    options.contentDir = SR_HUD_TEST_CONTENT_DIR;
    options.frameSeconds = 0.02;
    return options;
}

}  // namespace

HudScene::HudScene() : m_game(std::make_unique<engine::testing::GameHarness>(HudOptions())) {
    // Stick sends its axes to joystick 0, so the pad has to get that index.
    EXPECT_EQ(Device().JoystickConnected("Test Pad"), 0);
    EXPECT_TRUE(m_game->LoadScene("Scenes/Hud"));
    Frame();
}

engine::GameObject& HudScene::Find(std::string_view path) {
    // For "Canvas/Bar" the slash is at 6: "Canvas" names the root and "Bar" is sought below it.
    const size_t slash = path.find('/');
    engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
    EXPECT_NE(root, nullptr) << path;
    if (slash == std::string_view::npos) {
        return *root;
    }
    engine::Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    EXPECT_NE(t, nullptr) << path;
    return t->GetGameObject();
}

}  // namespace Korvex::testing
