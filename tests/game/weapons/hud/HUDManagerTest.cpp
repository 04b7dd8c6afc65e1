/*
 * Checks what the heads-up display shows for health, ammunition, weapon name and picture, and how
 * a number becomes whole-number text. The display tests build a fresh HudScene, change a component
 * of the player or the weapon, run a frame and read the widgets back by their path. The message
 * panel is driven by direct calls instead and is read without a frame in between. Two tables feed
 * the parameterised tests for health and number text.
 */
#include <gtest/gtest.h>

#include <string>

#include "HudTestSupport.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/weapons/HUDManager.h"
#include "game/weapons/PlayerInventory.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponIdentifier.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "game/weapons/WholeNumberText.h"

namespace Korvex::testing {
namespace {

std::string TextOf(HudScene& s, std::string_view path) {
    return s.Get<engine::Text>(path).GetText();
}

struct HealthCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* what;
    int32_t health;
    int32_t maxHealth;
    const char* text;
    float bar;
};

class HudHealthText : public ::testing::TestWithParam<HealthCase> {};

// Columns: case, health, maxHealth, the percentage text, the bar's size. Until the health first
// changes the scene's own text ("HP") and bar stay.
INSTANTIATE_TEST_SUITE_P(Table, HudHealthText,
                         ::testing::Values(HealthCase{"unchanged", 100, 100, "HP", 1.0f},
                                           HealthCase{"thirty_seven", 37, 100, "37%", 0.37f},
                                           HealthCase{"none_left", 0, 100, "%", 0.0f},
                                           HealthCase{"of_a_larger_maximum", 50, 200, "25%", 0.25f},
                                           HealthCase{"rounded", 2, 3, "67%", 0.6666667f},
                                           // A hit past zero shows none left, not "-50%".
                                           HealthCase{"below_zero", -50, 100, "%", 0.0f},
                                           HealthCase{"no_maximum", 10, 0, "%", 0.0f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_P(HudHealthText, HealthShowsAsAPercentageAndABar) {
    const HealthCase& c = GetParam();
    HudScene s;
    auto& health = s.Get<HudHealth>("Player");
    // Both values are written before the frame, so the display first sees them as a pair: 50 of
    // 200 gives a bar of 0.25 and "25%". The unchanged case expects "HP" to stay, so writing 100
    // of 100 must not count as a change.
    health.maxHealth = c.maxHealth;
    health.health = c.health;
    s.Frame();
    EXPECT_EQ(TextOf(s, "Canvas/Health"), c.text);
    EXPECT_NEAR(s.Get<engine::Scrollbar>("Canvas/Bar").Size(), c.bar, 1e-5f);
}

TEST(HUDManagerTest, TheWeaponInHandShowsItsAmmunitionAndName) {
    HudScene s;
    s.Frame();
    EXPECT_EQ(TextOf(s, "Canvas/Bullets"), "12");
    EXPECT_EQ(TextOf(s, "Canvas/Clips"), "48");
    EXPECT_EQ(TextOf(s, "Canvas/Name"), "Test Pistol");
    s.Get<WeaponReloadSystem>("Player/Eye/Pistol").BulletCount(5);
    s.Frame();
    EXPECT_EQ(TextOf(s, "Canvas/Bullets"), "5");
}

TEST(HUDManagerTest, NoWeaponInHandShowsDashesAndHands) {
    HudScene s;
    // Done before the first frame, so the dashes do not depend on a weapon having been shown
    // earlier. The picture test below covers the change from weapon to none.
    s.Get<PlayerInventory>("Player").DeactivateAllWeapons();
    s.Frame();
    EXPECT_EQ(TextOf(s, "Canvas/Bullets"), "--");
    EXPECT_EQ(TextOf(s, "Canvas/Clips"), "----");
    EXPECT_EQ(TextOf(s, "Canvas/Name"), "Hands");
}

// The picture of the weapon in hand is drawn; with no weapon in hand there is none.
TEST(HUDManagerTest, TheWeaponInHandShowsItsPicture) {
    HudScene s;
    s.Frame();
    const auto& record = s.Get<WeaponIdentifier>("Player/Eye/Pistol").Weapon();
    // Without this check the comparison below could pass with no picture on either side.
    ASSERT_NE(record->Image(), nullptr);
    auto& picture = s.Get<engine::Image>("Canvas/Picture");
    EXPECT_EQ(picture.GetSprite(), record->Image());
    EXPECT_TRUE(picture.Enabled());

    s.Get<PlayerInventory>("Player").DeactivateAllWeapons();
    s.Frame();
    EXPECT_FALSE(picture.Enabled()) << "no weapon, no picture";
}

TEST(HUDManagerTest, TheMessagePanelShowsAndHides) {
    HudScene s;
    auto& hud = s.Get<HUDManager>("Canvas");
    hud.ShowMessage("Pick a weapon");
    EXPECT_TRUE(s.Find("Canvas/Message").ActiveSelf());
    EXPECT_EQ(TextOf(s, "Canvas/Message/Text"), "Pick a weapon");
    // Hiding must also empty the text, so an old message cannot reappear with the panel.
    hud.HideMessage();
    EXPECT_FALSE(s.Find("Canvas/Message").ActiveSelf());
    EXPECT_EQ(TextOf(s, "Canvas/Message/Text"), "");
}

struct NumberCase {
    double value;
    const char* text;
};

class WholeNumber : public ::testing::TestWithParam<NumberCase> {};

// Columns: value, the "#" pattern's text (nearest whole number, halves away from zero, no
// digits for zero).
INSTANTIATE_TEST_SUITE_P(Table, WholeNumber,
                         ::testing::Values(NumberCase{37.0, "37"}, NumberCase{0.0, ""},
                                           NumberCase{0.4999, ""}, NumberCase{0.5, "1"},
                                           NumberCase{2.5, "3"}, NumberCase{-2.5, "-3"},
                                           NumberCase{-0.3, ""}, NumberCase{66.666, "67"}));

// 2.5 giving "3" rules out rounding halves to even, and -2.5 giving "-3" rules out rounding halves
// upwards. -0.3 rounds to zero and must leave no lone minus sign.
TEST_P(WholeNumber, FormatsLikeTheHashPattern) {
    EXPECT_EQ(WholeNumberText(GetParam().value), GetParam().text);
}

}  // namespace
}  // namespace Korvex::testing
