/*
 * Plays advertisements and opens the game-service screens inside a harness, then reads and clicks
 * them as a player would. The fixture builds a game with one button of its own, and the tests
 * drive time with RunSeconds and Frame, find the screens' objects by path and click through the
 * harness's pointer. Callbacks and screen changes are checked after a further frame, so the Frame
 * call between a click and its check belongs to the test. The last test builds its own harness
 * because its settings must be chosen before the game exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine/core/Objects.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/GameHarness.h"

namespace engine::testing {
namespace {

// The shipped settings: loads take 1.5 s, an interstitial is closable after 3 s, a rewarded
// video earns its reward after 5 s.
class ServiceScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<GameHarness>();
        ads = game->Rt().GetModule<SimulatedAdvertising>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use `ads`
        // without checking it.
        ASSERT_NE(ads, nullptr);
        // A game button in the middle of the screen, where the card will lie.
        GameObject* canvas = GameObject::Create("Game Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = GameObject::Create("Play");
        button->GetTransform().SetParent(&canvas->GetTransform(), false);
        auto* rect = button->AddComponent<RectTransform>();
        rect->SetSizeDelta({300, 120});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        game->RunFrames(2);
    }
    // `child` is a path below the card, such as "Close/Label", and must name an object with a
    // Text. While no card is shown the result is empty, so a comparison fails with a readable
    // message instead of following a null pointer.
    std::string CardText(const char* child) {
        GameObject* go = GameObject::Find(std::string("Service Screens/Card/") + child);
        return go ? go->GetComponent<Text>()->GetText() : std::string();
    }
    std::unique_ptr<GameHarness> game;
    SimulatedAdvertising* ads = nullptr;
};

TEST_F(ServiceScreensTest, AnInterstitialCoversTheGameAndClosesOnlyWhenAllowed) {
    auto interstitial = ads->CreateInterstitial("unit");
    std::atomic<int> closed{0};
    interstitial->OnAdClosed.Subscribe([&] { ++closed; });
    interstitial->LoadAd(AdRequest{});
    // Two seconds outlast the 1.5 s load, so the advertisement is ready but not yet shown.
    game->RunSeconds(2.0);
    ASSERT_TRUE(interstitial->IsLoaded());
    EXPECT_TRUE(game->Pointer().Click("Game Canvas/Play")) << "nothing covers the game yet";
    interstitial->Show();
    game->Frame();

    // The same click that worked before Show must now fail, and the reported problem must name the
    // screen lying on top.
    const PointerResult covered = game->Pointer().Click("Game Canvas/Play");
    EXPECT_FALSE(covered);
    EXPECT_NE(covered.problem.find("Service Screens"), std::string::npos) << covered.problem;
    EXPECT_EQ(CardText("Close/Label"), "Close in 3");
    // The click's own result is left open; what counts is that no close is reported while the
    // countdown runs.
    game->Pointer().Click("Service Screens/Card/Close");
    game->Frame();
    EXPECT_EQ(closed, 0) << "not closable yet";

    // Together with the frames already run since Show, this takes the card past its 3 s limit.
    game->RunSeconds(3.0);
    EXPECT_EQ(CardText("Close/Label"), "Close");
    EXPECT_TRUE(game->Pointer().Click("Service Screens/Card/Close"));
    game->Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(GameObject::Find("Service Screens/Card"));
}

// One video object is loaded and shown twice with the same subscriptions, so the counters run on
// across the cases. Closing after 1.0 s leaves the rewards at 0; closing after 5.5 s, beyond the 5
// s limit, brings them to 1.
TEST_F(ServiceScreensTest, ARewardedVideoCountsDownAndAnEarlyCloseForfeitsTheReward) {
    RewardBasedVideoAd& video = ads->RewardBasedVideo();
    std::atomic<int> rewards{0}, closes{0};
    video.OnAdRewarded.Subscribe([&](Reward) { ++rewards; });
    video.OnAdClosed.Subscribe([&] { ++closes; });
    // Columns: seconds watched before closing, rewards expected.
    const std::pair<double, int> cases[] = {{1.0, 0}, {5.5, 1}};
    int expectedRewards = 0;
    for (const auto& [watched, reward] : cases) {
        // Each showing is preceded by a load of its own, again with two seconds for the 1.5 s it
        // takes.
        video.LoadAd(AdRequest{}, "rewarded");
        game->RunSeconds(2.0);
        ASSERT_TRUE(video.IsLoaded());
        video.Show();
        game->RunSeconds(watched);
        EXPECT_EQ(CardText("Advertisement/Title"), "Rewarded video");
        EXPECT_EQ(CardText("Close/Label"), reward ? "Close" : "Skip (no reward)");
        ASSERT_TRUE(game->Pointer().Click("Service Screens/Card/Close"));
        game->Frame();
        expectedRewards += reward;
        EXPECT_EQ(rewards, expectedRewards) << "after " << watched << " s";
    }
    // Both showings report a close, with or without a reward.
    EXPECT_EQ(closes, 2);
}

TEST_F(ServiceScreensTest, TheLeaderboardScreenListsScoresAndCloses) {
    auto* services = game->Rt().GetModule<LocalGameServices>();
    ASSERT_NE(services, nullptr);
    services->Initialize();
    // Initialize gets a second of frames before the score is reported and the screen opened.
    game->RunSeconds(1.0);
    services->ReportScore(7, "leaderboard_levels");
    services->ShowLeaderboardUI();
    game->Frame();
    // The entry by its title from the settings, with its best score.
    GameObject* title = GameObject::Find("Service Screens/Board/Sheet/Row 0/Title");
    // On a leaderboard the row's Progress text carries the best score, here the 7 reported above.
    GameObject* best = GameObject::Find("Service Screens/Board/Sheet/Row 0/Progress");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(title->GetComponent<Text>()->GetText(), "Ranges cleared");
    EXPECT_EQ(best->GetComponent<Text>()->GetText(), "Best: 7");
    EXPECT_TRUE(game->Pointer().Click("Service Screens/Board/Sheet/Close"));
    game->Frame();
    EXPECT_EQ(services->ShownScreen(), LocalGameServices::ScreenKind::None);
}

// An entry the settings give no title or description is named by its identifier, and the
// settings file's missing values are named once.
TEST(ServiceScreensSettings, AnEntryWithoutATitleIsReportedAndShownByItsIdentifier) {
    HarnessOptions o = GameHarness::ShippedContent();
    // The shipped settings file is left out, so `first_shot` is the one achievement configured
    // here, with neither title nor description.
    o.loadSettings = false;
    o.settings.values["gameServices.achievements"] = "first_shot";
    GameHarness game(o);
    auto* services = game.Rt().GetModule<LocalGameServices>();
    ASSERT_NE(services, nullptr);
    services->Initialize();
    game.RunSeconds(1.0);
    services->ShowAchievementsUI();
    // Several frames are run with the screen open, so a warning repeated on every frame would be
    // counted more than once below.
    game.RunFrames(3);
    GameObject* title = GameObject::Find("Service Screens/Board/Sheet/Row 0/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Text>()->GetText(), "first_shot");
    const auto warnings = game.Log().Messages(LogLevel::Warning);
    for (const char* key : {"title", "description"}) {
        const std::string expected =
            std::string("settings.json: /values/gameServices.first_shot.") + key + ": missing";
        // `find` returning 0 means the warning begins with the expected text; exactly one such
        // warning may exist for each missing key.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [&](const std::string& w) { return w.find(expected) == 0; }),
                  1)
            << expected;
    }
}

}  // namespace
}  // namespace engine::testing
