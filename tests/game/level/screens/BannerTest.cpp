#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/KeyValueStore.h"
#include "game/level/AdsCotroller.h"

namespace range::testing {
namespace {

// Every screen on which the banner advertisement shows, reached as a player reaches it: the
// banner never covers a control (a tap at each control's centre and corners reaches it), and
// the strip along the bottom edge as high as the banner holds no control and no window.
class BannerScreens : public PlayerView {
protected:
    void SetUp() override {
        PlayerView::SetUp();
        if (!game) {
            return;
        }
        // Every level open, so that every level button is a control.
        engine::Prefs::SetInt("levelReached", 15);
        ASSERT_TRUE(game->LoadScene("Scenes/Home"));
        // The advertising service starts and loads the banner, hidden until a screen asks.
        Wait(2.0);
    }

    // The banner's strip: the bottom edge of the screen, as high as the banner.
    engine::Rect Band() {
        EXPECT_TRUE(Shown("Service Screens/Banner Bottom")) << "the banner is not shown";
        const engine::Rect banner = RectOf("Service Screens/Banner Bottom");
        return {0.0f, 0.0f, static_cast<float>(Width()), banner.YMax()};
    }

    // Checks the screen as it is now; `what` names it in failures and in the picture's name.
    void Check(const std::string& what, const char* window) {
        SCOPED_TRACE(what);
        Shoot("banner_" + what);
        const engine::Rect band = Band();
        const std::vector<engine::GameObject*> controls = ControlsOnScreen();
        EXPECT_FALSE(controls.empty());
        for (const std::string& problem : Unreachable(controls)) {
            ADD_FAILURE() << problem;
        }
        for (engine::GameObject* control : controls) {
            EXPECT_FALSE(
                Overlap(control->GetComponent<engine::RectTransform>()->ScreenRect(), band))
                << PathOf(*control) << " lies in the banner's strip";
        }
        if (window) {
            const std::string panel = std::string("Canvas/") + window + "/Panel";
            EXPECT_FALSE(Overlap(RectOf(panel), band)) << panel << " reaches into the banner";
        }
    }
    void ShowBanner() {
        AdsCotroller::ShowAdsBanner();
        game->Frame();
    }
};

TEST_P(BannerScreens, NoControlOrWindowLiesUnderTheBanner) {
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Play"));
    Wait(1.0);
    Check("level_select", nullptr);

    ASSERT_TRUE(game->Pointer().Tap("Canvas/Levels/13"));
    ASSERT_TRUE(game->Scene().RunUntil([] { return Shown("Canvas/Information_pop"); }, 600));
    game->RunFrames(2);
    Check("briefing", "Information_pop");

    ASSERT_TRUE(game->Pointer().Tap("Canvas/Information_pop/Panel/OK"));
    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Pause"));
    Wait(0.3);
    Check("pause", "Pause_pop");

    // Columns: window, the panel of the continue offer shown (-1: none).
    const std::pair<const char*, int> windows[] = {
        {"Continues_pop", 0},  {"Continues_pop", 2},      {"NoInternet_pop", -1},
        {"Levelfail_pop", -1}, {"LevelComplate_pop", -1}, {"PlaySettings_pop", -1}};
    for (const auto& [window, panel] : windows) {
        Only(window);
        if (panel >= 0) {
            engine::Transform* panels = Object("Canvas/Continues_pop")->GetTransform().GetChild(0);
            for (int i = 0; i < 3; ++i) {
                panels->GetChild(i)->GetGameObject().SetActive(i == panel);
            }
        }
        ShowBanner();
        Check(std::string(window) + (panel >= 0 ? std::to_string(panel) : ""), window);
    }
    Object("Canvas/LevelComplate_pop/Panel/Normal")->SetActive(false);
    Object("Canvas/LevelComplate_pop/Panel/Final")->SetActive(true);
    ShowBanner();
    Check("complete_last_level", "LevelComplate_pop");
}

// The briefing lies over the level's read-outs: the clock box, with the level's seconds,
// stays in sight beside it.
TEST_P(BannerScreens, TheBriefingLeavesTheClockInSight) {
    Utils_::Level = 8;
    ASSERT_TRUE(game->LoadScene(1));
    game->RunFrames(3);
    ASSERT_TRUE(Shown("Canvas/Information_pop"));
    Shoot("briefing_clock");
    EXPECT_FALSE(Overlap(RectOf("Canvas/Information_pop/Panel"), RectOf("Canvas/HUD/Clock")))
        << "the briefing covers the clock box";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerScreens,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
