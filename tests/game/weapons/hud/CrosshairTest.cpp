#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/device/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/level/Ui_Man.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/PlayerInventory.h"

namespace Korvex::testing {
namespace {

float UpArm(HudScene& s) {
    return s.Get<engine::RectTransform>("Canvas/Cross/Up").LocalPosition().y;
}
float RightArm(HudScene& s) {
    return s.Get<engine::RectTransform>("Canvas/Cross/Right").LocalPosition().x;
}

TEST(CrosshairTest, TheArmsGlideToTheStatesSpreadAndThenRest) {
    HudScene s;
    auto& crosshair = s.Get<Crosshair>("Canvas");
    s.Frame();
    // Standing: the rest spread, reached at once.
    EXPECT_EQ(crosshair.LastState(), "Idle");
    EXPECT_FLOAT_EQ(UpArm(s), 20.0f);

    // Walking spreads to twice the rest at 50 units a second: 1 a frame, 20 frames.
    s.Stick(0.0f, 1.0f);
    s.RunFrames(10);
    EXPECT_NEAR(UpArm(s), 30.0f, 1e-3f);
    EXPECT_NEAR(RightArm(s), 30.0f, 1e-3f);
    s.RunFrames(10);
    EXPECT_FLOAT_EQ(UpArm(s), 40.0f);
    EXPECT_FLOAT_EQ(RightArm(s), 40.0f);
    EXPECT_EQ(crosshair.LastState(), "Walk");

    // Arrived: the arms are left alone until the state changes.
    s.Get<engine::RectTransform>("Canvas/Cross/Right").SetLocalPosition({33.0f, 0.0f, 0.0f});
    s.RunFrames(5);
    EXPECT_FLOAT_EQ(RightArm(s), 33.0f);

    // Standing again: back to the rest positions at the same speed.
    s.Stick(0.0f, 0.0f);
    s.RunFrames(5);
    EXPECT_NEAR(UpArm(s), 35.0f, 1e-3f);
    EXPECT_NEAR(RightArm(s), 28.0f, 1e-3f);
    s.RunFrames(30);
    EXPECT_FLOAT_EQ(RightArm(s), 20.0f);
    EXPECT_FLOAT_EQ(UpArm(s), 20.0f);
    EXPECT_EQ(crosshair.LastState(), "Idle");
}

TEST(CrosshairTest, HoldingSightHidesTheArms) {
    HudScene s;
    auto& up = s.Get<engine::Image>("Canvas/Cross/Up");
    auto& left = s.Get<engine::Image>("Canvas/Cross/Left");
    s.Frame();
    EXPECT_TRUE(up.Enabled());
    s.Device().KeyDown(engine::KeyCode::Mouse1);
    s.Frame();
    EXPECT_FALSE(up.Enabled());
    EXPECT_FALSE(left.Enabled());
    s.Device().KeyUp(engine::KeyCode::Mouse1);
    s.Frame();
    EXPECT_TRUE(up.Enabled());
    EXPECT_TRUE(left.Enabled());
}

// The levels' on-screen aim button is a toggle that holds no button: aiming with it hides the
// arms as well.
TEST(CrosshairTest, TheLevelsAimToggleHidesTheArms) {
    HudScene s;
    auto& up = s.Get<engine::Image>("Canvas/Cross/Up");
    s.Frame();
    EXPECT_TRUE(up.Enabled());
    range::Ui_Man::isaim = true;
    s.Frame();
    EXPECT_FALSE(up.Enabled());
    range::Ui_Man::isaim = false;
    s.Frame();
    EXPECT_TRUE(up.Enabled());
}

TEST(CrosshairTest, WithNoWeaponInHandNothingMoves) {
    HudScene s;
    s.Frame();
    s.Get<PlayerInventory>("Player").DeactivateAllWeapons();
    s.Stick(0.0f, 1.0f);
    s.RunFrames(10);
    EXPECT_FLOAT_EQ(UpArm(s), 20.0f);
}

TEST(CrosshairTest, TheSpreadsAreTheStartPositionsTimesTheForce) {
    HudScene s;
    const auto& vectors = s.Get<Crosshair>("Canvas").Vectors();
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0].up, (engine::Vector3{0.0f, 40.0f, 0.0f}));
    EXPECT_EQ(vectors[0].left, (engine::Vector3{-40.0f, 0.0f, 0.0f}));
    EXPECT_EQ(vectors[1].down, (engine::Vector3{0.0f, -20.0f, 0.0f}));
}

}  // namespace
}  // namespace Korvex::testing
