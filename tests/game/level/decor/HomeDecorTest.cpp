#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/LogSinks.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/picking/PointerPicking.h"
#include "engine/render/Camera.h"
#include "engine/ui/Overlay.h"
#include "game/level/DecorTypes.h"
#include "game/level/ShowFps.h"
#include "support/GameHarness.h"

namespace range::testing {
namespace {

using engine::Vector2;
using engine::Vector3;

engine::testing::HarnessOptions Shipped() {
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

// The decor of the shipped home scene, as a player meets it.
TEST(HomeDecor, TheTrophyTurnsUnderADragAndTheSpinnersTurnByThemselves) {
    engine::testing::GameHarness game(Shipped());
    ASSERT_TRUE(game.LoadScene(0));
    game.RunFrames(10);
    engine::GameObject* trophy = engine::GameObject::Find("Decor Trophy");
    engine::GameObject* spinner = engine::GameObject::Find("Decor Spinner");
    ASSERT_NE(trophy, nullptr);
    ASSERT_NE(spinner, nullptr);
    const float spun = spinner->GetTransform().EulerAngles().y;
    const float yaw = trophy->GetTransform().EulerAngles().y;

    // Not covered by the home screen's buttons: the drag reaches the trophy.
    const Vector3 s = engine::Camera::Main()->WorldToScreenPoint(trophy->GetTransform().Position());
    const Vector2 at{s.x, s.y};
    game.Pointer().MouseDown(at);
    for (int i = 1; i <= 4; ++i) {
        game.Pointer().MouseMove(at + Vector2{-25.0f * static_cast<float>(i), 0.0f});
    }
    game.Pointer().MouseUp(at + Vector2{-100.0f, 0.0f});
    // 100 pixels to the left: 10 units of "Mouse X" at 0.2 degrees each, about the down axis.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw, trophy->GetTransform().EulerAngles().y), 2.0f,
                0.01f);
    EXPECT_GT(engine::Mathf::DeltaAngle(spun, spinner->GetTransform().EulerAngles().y), 1.0f);
    EXPECT_EQ(game.Log().CountOf(engine::LogLevel::Error), 0);
}

TEST(HomeDecor, TheFrameRateOverlayIsThereBehindF3AndStaysForTheNextScene) {
    engine::testing::GameHarness game(Shipped());
    ASSERT_TRUE(game.LoadScene(0));
    game.RunFrames(3);
    ASSERT_NE(ShowFpsSwitch::Current(), nullptr);
    game.Device().KeyDown(engine::KeyCode::F3);
    game.Frame();
    game.Device().KeyUp(engine::KeyCode::F3);
    game.RunFrames(40);
    auto* overlay = game.Rt().GetModule<engine::ImmediateOverlay>();
    EXPECT_NE(overlay->FindText(" fps"), nullptr);
    ASSERT_TRUE(game.LoadScene("Demo"));
    game.RunFrames(3);
    EXPECT_NE(overlay->FindText(" fps"), nullptr);
}

}  // namespace
}  // namespace range::testing
