#include <gtest/gtest.h>

#include <functional>

#include "GameFlow.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdsCotroller.h"

namespace range::testing {
namespace {

class AdInterval : public GameFlow {
protected:
    void OpenLevelSelect() {
        Click("Canvas/Play");
        game->Frame();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "LevelSelection");
    }
};

// Each scene of the game in which a full-screen advertisement is shown or closed carries its
// own interval gate: closing the advertisement there restarts the interval that the designer
// set on that scene's gate, and nothing is logged about a missing gate.
TEST_F(AdInterval, EveryScreenWithFullScreenAdvertisementsUsesItsOwnGate) {
    struct Case {
        const char* scene;           // where the advertisement is closed
        std::function<void()> show;  // from the home screen to a shown advertisement there
    };
    const Case cases[] = {
        {"Home",
         [&] {
             // The level select shows one on its way back home.
             OpenLevelSelect();
             Click("Canvas/Back");
             game->Frame();
         }},
        {"Home",
         [&] {
             // Back home from a completed level, then through the level select again: each
             // scene change hands the lookup to the new scene's gate.
             PlayLevel(1);
             ClearLevel();
             game->RunSeconds(0.6);
             if (CardShown()) {
                 CloseAdCard();
             }
             Click("Canvas/LevelComplate_pop/Panel/Normal/Home");
             game->RunSeconds(31.0);  // the interval of the level's close has passed
             OpenLevelSelect();
             Click("Canvas/Back");
             game->Frame();
         }},
        {"LevelSelection",
         [&] {
             OpenLevelSelect();
             AdsCotroller::ShowAds();
         }},
        {"Level",
         [&] {
             PlayLevel(1);
             ClearLevel();
             game->RunSeconds(0.6);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Restart();
        game->RunSeconds(2.0);  // the full-screen advertisement has loaded
        c.show();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(CardShown());
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, c.scene);
        AdTimeSpan* gate = AdTimeSpan::Instance();
        if (!gate) {
            ADD_FAILURE() << "no interval gate in " << c.scene;
            continue;
        }
        EXPECT_FALSE(gate->GetGameObject().SurvivesSceneChange()) << "the scene's own gate";
        EXPECT_EQ(gate->Interval(), AdTimeSpan::DefaultInterval()) << "as the level has it";
        gate->IntervalMinutes = 2;  // what a designer may set on this scene's gate
        gate->IntervalSeconds = 5;

        CloseAdCard();
        game->Frame();  // the close reaches the main thread a frame later
        EXPECT_FALSE(game->Log().Contains(engine::LogLevel::Warning, "AdTimeSpan"));
        EXPECT_NEAR(gate->TimeUntilReward().TotalSeconds(), 125.0, 0.05)
            << "restarted with this gate's interval";
        EXPECT_FALSE(gate->CanShowAdNow());
    }
}

// A scene without a gate (one the game never shows advertisements in) still spaces them, and
// the warning names the scene that lacks the gate.
TEST_F(AdInterval, AScreenWithoutAGateSaysWhichAndKeepsTheDefaultInterval) {
    game->RunSeconds(2.0);
    ASSERT_TRUE(game->LoadScene("Demo"));
    game->Frame();
    ASSERT_EQ(AdTimeSpan::Instance(), nullptr);
    AdsCotroller::ShowAds();
    ASSERT_TRUE(CardShown());
    CloseAdCard();
    game->Frame();
    EXPECT_TRUE(
        game->Log().Contains(engine::LogLevel::Warning, "the scene \"Demo\" has no AdTimeSpan"));
    EXPECT_TRUE(game->Log().Contains(engine::LogLevel::Warning, "default interval of 30 s"));
    ASSERT_TRUE(game->LoadScene("Home"));
    game->Frame();
    ASSERT_NE(AdTimeSpan::Instance(), nullptr);
    EXPECT_NEAR(AdTimeSpan::Instance()->TimeUntilReward().TotalSeconds(), 30.0, 0.1);
}

}  // namespace
}  // namespace range::testing
