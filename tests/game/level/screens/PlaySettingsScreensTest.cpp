#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/level/PlaySettings.h"

namespace range::testing {
namespace {

// The play settings window and the two layouts of the on-screen controls, as a player sees and
// taps them at a desktop's and a phone's size.
class PlaySettingsScreens : public PlayerView {
protected:
    // Every button of the window is on the screen, whole, and a tap anywhere on it reaches it.
    void CheckWindow(const std::string& what) {
        SCOPED_TRACE(what);
        Shoot(what);
        const engine::Rect screen{0.0f, 0.0f, static_cast<float>(Width()),
                                  static_cast<float>(Height())};
        const engine::Rect panel = RectOf("Canvas/PlaySettings_pop/Panel");
        EXPECT_TRUE(panel.x >= screen.x && panel.XMax() <= screen.XMax() && panel.y >= screen.y &&
                    panel.YMax() <= screen.YMax())
            << "the panel leaves the screen";
        std::vector<engine::GameObject*> controls = ControlsOnScreen();
        int inWindow = 0;
        for (engine::GameObject* c : controls) {
            inWindow += PathOf(*c).starts_with("Canvas/PlaySettings_pop/");
        }
        // Three rows of two steps, two switches, the layout, reset and OK.
        EXPECT_EQ(inWindow, 11);
        for (const std::string& problem : Unreachable(controls)) {
            ADD_FAILURE() << problem;
        }
        // The window's panel is drawn: its dark blue behind the title.
        const Rgb behind = At({panel.Center().x, panel.YMax() - 12.0f});
        EXPECT_LT(Distance(behind, {20, 28, 38}), 60)
            << behind.r << "," << behind.g << "," << behind.b;
    }
};

TEST_P(PlaySettingsScreens, TheWindowOpensFromTheSettingsAndFromThePause) {
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    game->RunFrames(3);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Settings"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/setting_pop/Panel/Play Settings"));
    CheckWindow("play_settings_home");

    Play(1);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Pause"));
    Wait(0.3);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Pause_pop/Panel/Play Settings"));
    CheckWindow("play_settings_pause");
}

// Left-handed, every on-screen control of play sits where its mirror image was: fire and aim
// on the left, the weapon switch and its box on the right, each as large and as high as
// before, none over another, each reached by a tap; and the fire button fires from there.
TEST_P(PlaySettingsScreens, TheLeftHandedLayoutMirrorsThePlayControls) {
    Play(1);
    Shoot("hud_right_handed");
    const char* const controls[] = {"Canvas/HUD/Fire", "Canvas/HUD/Aim", "Canvas/HUD/Switch",
                                    "Canvas/HUD/Weapon"};
    std::vector<engine::Rect> right;
    for (const char* c : controls) {
        right.push_back(RectOf(c));
    }
    // The fire button is opaque; the others let the weapon in hand show through.
    const Rgb fireColour = At(right[0].Center());

    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Pause"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Pause_pop/Panel/Play Settings"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/PlaySettings_pop/Panel/Layout"));
    Shoot("play_settings_left_handed");
    EXPECT_TRUE(PlaySettings::LeftHanded());
    ASSERT_TRUE(game->Pointer().Tap("Canvas/PlaySettings_pop/Panel/OK"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Pause_pop/Panel/Resume"));
    game->RunFrames(2);
    Shoot("hud_left_handed");

    const float w = static_cast<float>(Width());
    for (size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i]);
        const engine::Rect now = RectOf(controls[i]);
        EXPECT_NEAR(now.x, w - right[i].XMax(), 1.0f);
        EXPECT_NEAR(now.y, right[i].y, 1.0f);
        EXPECT_NEAR(now.width, right[i].width, 1.0f);
        EXPECT_NEAR(now.height, right[i].height, 1.0f);
        for (size_t j = i + 1; j < std::size(controls); ++j) {
            EXPECT_FALSE(Overlap(now, RectOf(controls[j]))) << "over " << controls[j];
        }
    }
    EXPECT_LT(Distance(At(RectOf("Canvas/HUD/Fire").Center()), fireColour), 40)
        << "the fire button is not drawn where it now is";
    EXPECT_LT(RectOf("Canvas/HUD/Fire").XMax(), w * 0.5f);
    EXPECT_GT(RectOf("Canvas/HUD/Switch").x, w * 0.5f);
    std::vector<engine::GameObject*> hud;
    for (const char* c : {"Canvas/HUD/Fire", "Canvas/HUD/Aim", "Canvas/HUD/Switch"}) {
        hud.push_back(Object(c));
    }
    for (const std::string& problem : Unreachable(hud)) {
        ADD_FAILURE() << problem;
    }

    engine::Vector2 fire;
    ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
    game->Pointer().FingerDown(0, fire);
    EXPECT_TRUE(Ui_Man::isfire) << "the fire button on the left does not fire";
    game->Pointer().FingerUp(0);
    EXPECT_FALSE(Ui_Man::isfire);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaySettingsScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
