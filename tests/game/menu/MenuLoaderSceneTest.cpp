#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/LogSinks.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/picking/PointerPicking.h"
#include "game/level/DecorTypes.h"
#include "game/menu/MenuManager.h"
#include "game/menu/MenuTypes.h"
#include "game/player/PlayerTypes.h"
#include "support/GameHarness.h"

namespace Korvex {
namespace {

engine::testing::HarnessOptions Shipped() {
    engine::TypeRegistry& r = engine::TypeRegistry::Get();
    range::RegisterPlayerTypes(r);
    range::RegisterDecorTypes(r);
    RegisterMenuTypes(r);
    engine::testing::HarnessOptions o = engine::testing::GameHarness::ShippedContent();
    o.setup = [](engine::Runtime& rt) {
        // Once the game's own set-up adds the picking module, the harness has it already.
        if (!rt.GetModule<engine::PointerPicking>()) {
            rt.AddModule(std::make_unique<engine::PointerPicking>());
        }
    };
    return o;
}

// The shipped "MenuLoader" scene: play loads the touch range behind a paced figure, and Return
// opens it once the figure is at 100.
TEST(MenuLoaderScene, PlayLoadsTheTouchRangeWhichOpensOnReturnAtAHundred) {
    engine::testing::GameHarness game(Shipped());
    ASSERT_TRUE(game.LoadScene("MenuLoader"));
    game.RunFrames(5);
    ASSERT_TRUE(game.Pointer().Click("Canvas/Play"));
    auto* menu = engine::FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(engine::GameObject::Find("Canvas/Loading")->ActiveSelf());
    game.RunSeconds(1.5);
    EXPECT_EQ(menu->GetLoadingProgress(), 100.0f);
    EXPECT_EQ(menu->loadingText->GetText(), "Press Enter or tap to start");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MenuLoader");
    game.Device().KeyDown(engine::KeyCode::Return);
    game.Frame();
    game.Device().KeyUp(engine::KeyCode::Return);
    game.Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "TouchRange");
    game.RunFrames(60);
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);
}

// On a phone there is no Enter key: a tap anywhere opens the loaded scene, but not before the
// figure is at 100.
TEST(MenuLoaderScene, OnAPhoneATapOpensTheLoadedScene) {
    engine::testing::GameHarness game(Shipped());
    ASSERT_TRUE(game.LoadScene("MenuLoader"));
    game.RunFrames(5);
    ASSERT_TRUE(game.Pointer().Tap("Canvas/Play"));
    auto* menu = engine::FindObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    const engine::Vector2 open{640.0f, 200.0f};
    game.Device().TouchBegan(3, open);
    game.Frame();
    game.Device().TouchEnded(3);
    game.Frame();
    ASSERT_LT(menu->GetLoadingProgress(), 100.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MenuLoader") << "too early";
    game.RunSeconds(1.5);
    ASSERT_EQ(menu->GetLoadingProgress(), 100.0f);
    game.Device().TouchBegan(3, open);
    game.Frame();
    game.Device().TouchEnded(3);
    game.Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "TouchRange");
}

TEST(MenuLoaderScene, QuitAsksTheApplicationToQuit) {
    engine::testing::GameHarness game(Shipped());
    ASSERT_TRUE(game.LoadScene("MenuLoader"));
    game.RunFrames(5);
    ASSERT_TRUE(game.Pointer().Click("Canvas/Quit"));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

}  // namespace
}  // namespace Korvex
