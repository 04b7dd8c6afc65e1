#include <string>

#include "PlayerView.h"
#include "engine/ui/Text.h"

namespace range::testing {
namespace {

// The read-outs of the screen in play, as a player reads them.
class HudScreens : public PlayerView {
protected:
    static std::string TextOf(std::string_view path) {
        engine::GameObject* go = Object(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + std::string(path) + ">";
    }
    // Pixels of the last picture inside `r` that are nearly white: drawn letters.
    int LightPixels(const engine::Rect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
                const Rgb c = At({static_cast<float>(x), static_cast<float>(y)});
                n += c.r > 200 && c.g > 200 && c.b > 200;
            }
        }
        return n;
    }
};

// In a range the bullets are the level's budget: its read-out ("2/5") is the only count of
// ammunition on the screen; the shooter's panel of health, magazine and spare rounds shows in
// the sandbox, where those count.
TEST_P(HudScreens, ARangeShowsOneAmmunitionReadOutAndTheSandboxItsPanel) {
    Play(1);
    Shoot("hud_range");
    EXPECT_TRUE(Shown("Canvas/HUD/Bullets"));
    EXPECT_EQ(TextOf("Canvas/HUD/Bullets/Remaining_bullets"), "5");
    EXPECT_EQ(TextOf("Canvas/HUD/Bullets/All_bullets"), "/5");
    EXPECT_GT(LightPixels(RectOf("Canvas/HUD/Bullets/Remaining_bullets")), 50);
    EXPECT_FALSE(Shown("Player/HUD/Status")) << "a second, other count of rounds";

    ASSERT_TRUE(game->LoadScene("Scenes/Sandbox"));
    game->RunFrames(3);
    Shoot("hud_sandbox");
    ASSERT_TRUE(Shown("Player/HUD/Status"));
    EXPECT_EQ(TextOf("Player/HUD/Status/Health"), "100%");
    EXPECT_GT(LightPixels(RectOf("Player/HUD/Status/Magazine")), 20);
}

// The weapon box names the weapon in hand from the first frame of play, not only after the
// first switch.
TEST_P(HudScreens, TheWeaponBoxNamesTheWeaponFromTheStart) {
    Play(1);
    Shoot("hud_weapon");
    EXPECT_EQ(TextOf("Canvas/HUD/Weapon/gun_name"), "Pistol");
    EXPECT_GT(LightPixels(RectOf("Canvas/HUD/Weapon/gun_name")), 20) << "no name is drawn";
    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Switch"));
    game->Frame();
    EXPECT_EQ(TextOf("Canvas/HUD/Weapon/gun_name"), "Rifle");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
