#include <gtest/gtest.h>

#include "GameFlow.h"
#include "engine/services/Reachability.h"

namespace range::testing {
namespace {

using engine::NetworkReachability;
using engine::ScopedReachability;

class ContinueOffer : public GameFlow {
protected:
    void RunOut(bool bullets, bool time) {
        if (bullets) {
            while (Man()->Total_buttlets > 0) {
                Shoot();
            }
        }
        if (time) {
            Clock()->timer = 0.6f;
        }
    }
    // Waits until the rewarded video of the level has loaded.
    void WaitForVideo() {
        ASSERT_TRUE(game->Scene().RunUntil([] {
            return AdmobController::instance && AdmobController::instance->rewardBasedVideo &&
                   AdmobController::instance->rewardBasedVideo->IsLoaded();
        }));
    }
    // Watches the video to its reward and closes it.
    void WatchVideo() {
        Click("Canvas/Continues_pop/Panel/Watch");
        ASSERT_EQ(Ads()->Screen().card, engine::AdScreenState::Card::RewardedVideo);
        ASSERT_TRUE(game->Scene().RunUntil([&] { return Ads()->Screen().rewardEarned; }));
    }
};

// What runs out decides the panel; only a run-out clock writes "Level Fail".
TEST_F(ContinueOffer, TheReasonPicksThePanel) {
    struct Case {
        bool bullets;   // bullets run out
        bool time;      // the clock runs out
        int panel;      // panel of the offer: 0 time, 1 bullets, 2 both
        int levelFail;  // "Level Fail" lines when the offer opens
    };
    const Case cases[] = {{false, true, 0, 1}, {true, false, 1, 0}, {true, true, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Restart();
        PlayLevel(5);
        ASSERT_FALSE(HasFatalFailure());
        game->RunSeconds(2.0);  // the full-screen advertisement has loaded
        RunOut(c.bullets, c.time);
        game->RunSeconds(0.3);
        EXPECT_FALSE(Shown("Canvas/Continues_pop")) << "half a second passes first";
        game->RunSeconds(0.3);
        ASSERT_TRUE(Shown("Canvas/Continues_pop"));
        EXPECT_EQ(OfferPanel(), c.panel);
        EXPECT_EQ(LogCount("Level Fail"), c.levelFail);
        EXPECT_EQ(Man()->cc, 1);
        EXPECT_TRUE(Sounding("ContinueOffer"));
        EXPECT_TRUE(CardShown()) << "the first loss check shows the full-screen advertisement";
        CloseAdCard();
        game->RunSeconds(1.0);
        EXPECT_EQ(Man()->cc, 1) << "later checks find the offer open";
        EXPECT_EQ(LogCount("Level Fail"), c.levelFail);
        EXPECT_GE(LogCount("before"), 2);
    }
}

TEST_F(ContinueOffer, DecliningOpensTheFailWindowForGood) {
    PlayLevel(7);
    RunOut(true, false);
    game->RunSeconds(0.6);
    ASSERT_TRUE(Shown("Canvas/Continues_pop"));
    if (CardShown()) {
        CloseAdCard();
    }
    Click("Canvas/Continues_pop/Panel/NoThanks");
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
    ASSERT_TRUE(Shown("Canvas/Levelfail_pop"));
    EXPECT_EQ(TextOf("Canvas/Levelfail_pop/Panel/Level"), "LEVEL: 7");
    EXPECT_TRUE(Sounding("Fail"));
    // Checks still waiting when the offer was declined, and the clock, reopen nothing.
    game->RunSeconds(3.0);
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
    EXPECT_TRUE(Shown("Canvas/Levelfail_pop"));
    Click("Canvas/Levelfail_pop/Panel/Home");
    game->Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 0);
}

TEST_F(ContinueOffer, AVideoAfterTimeRanOutBuysTwentySeconds) {
    ScopedReachability online(NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayLevel(8);
    WaitForVideo();
    RunOut(false, true);
    game->RunSeconds(0.6);
    ASSERT_EQ(OfferPanel(), 0);
    if (CardShown()) {
        CloseAdCard();
    }
    WatchVideo();
    EXPECT_EQ(LogCount("Video"), 1);
    // The reward reaches the main thread at the start of the next frame; the countdown's step
    // in that frame already writes the real time over "00:01".
    game->Frame();
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
    EXPECT_EQ(LogCount("time"), 1);
    EXPECT_NEAR(Clock()->timer, 20.0f, 0.021f);
    EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), "00:19");
    EXPECT_EQ(Man()->Total_buttlets, 6) << "bullets untouched";
    ASSERT_TRUE(Ads()->PressClose());
    game->RunSeconds(1.0);
    EXPECT_EQ(LogCount("HandleRewardBasedVideoClosed event received"), 1);
    EXPECT_FALSE(Shown("Canvas/Continues_pop")) << "the loss test is false again";
    // The next video is requested at once.
    ASSERT_TRUE(game->Scene().RunUntil(
        [] { return AdmobController::instance->rewardBasedVideo->IsLoaded(); }));
}

TEST_F(ContinueOffer, AVideoAfterBothRanOutBuysBulletsAndTime) {
    ScopedReachability online(NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayLevel(9);
    WaitForVideo();
    RunOut(true, true);
    game->RunSeconds(0.6);
    ASSERT_EQ(OfferPanel(), 2);
    if (CardShown()) {
        CloseAdCard();
    }
    WatchVideo();
    game->Frame();
    EXPECT_EQ(Man()->Total_buttlets, 2);
    EXPECT_NEAR(Clock()->timer, 20.0f, 0.021f);
    EXPECT_EQ(LogCount("time&bullet"), 1);
    EXPECT_FALSE(Shown("Canvas/Continues_pop"));
}

// The reward itself, between two steps: the label reads "00:01" at once, so the loss test of
// the same frame is false.
TEST_F(ContinueOffer, TheRewardSetsTheLabelUntilTheNextStep) {
    struct Case {
        int panel;          // panel shown
        int bullets;        // Total_buttlets after the reward
        float timer;        // TimeCount.timer after the reward
        const char* label;  // countdown label after the reward
        const char* line;   // log line
    };
    const Case cases[] = {{0, 0, 20.0f, "00:01", "time"},
                          {1, 2, 0.5f, "00:00", "bullet"},
                          {2, 2, 20.0f, "00:01", "time&bullet"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        Restart();
        PlayLevel(10);
        ASSERT_FALSE(HasFatalFailure());
        RunOut(true, false);
        game->RunSeconds(0.6);
        ASSERT_TRUE(Shown("Canvas/Continues_pop"));
        // Show the panel of the case, as the loss check does for its reason.
        engine::Transform* panels = Object("Canvas/Continues_pop")->GetTransform().GetChild(0);
        for (int i = 0; i < 3; ++i) {
            panels->GetChild(i)->GetGameObject().SetActive(i == c.panel);
        }
        Clock()->timer = 0.5f;
        Clock()->Countdown_Text->SetText("00:00");
        Man()->after_video();
        EXPECT_FALSE(Shown("Canvas/Continues_pop"));
        EXPECT_EQ(Man()->Total_buttlets, c.bullets);
        EXPECT_FLOAT_EQ(Clock()->timer, c.timer);
        EXPECT_EQ(TextOf("Canvas/HUD/Clock/Clock_Text"), c.label);
        EXPECT_EQ(LogCount(c.line), 1);
    }
}

TEST_F(ContinueOffer, WithoutInternetTheNoticeCoversTheOfferUntilOk) {
    ScopedReachability offline(NetworkReachability::NotReachable);
    PlayLevel(2);
    RunOut(true, false);
    game->RunSeconds(0.6);
    if (CardShown()) {
        CloseAdCard();
    }
    Click("Canvas/Continues_pop/Panel/Watch");
    EXPECT_EQ(LogCount("not connection"), 1);
    EXPECT_EQ(LogCount("Video"), 0);
    ASSERT_TRUE(Shown("Canvas/NoInternet_pop"));
    EXPECT_TRUE(Sounding("NoInternet"));
    EXPECT_FALSE(game->Pointer().Click("Canvas/Continues_pop/Panel/NoThanks"))
        << "the notice lies over the offer";
    Click("Canvas/NoInternet_pop/Panel/OK");
    EXPECT_FALSE(Shown("Canvas/NoInternet_pop"));
    EXPECT_TRUE(Shown("Canvas/Continues_pop"));
    EXPECT_EQ(OfferPanel(), 1);
}

TEST_F(ContinueOffer, AVideoThatHasNotLoadedOnlySaysSo) {
    ScopedReachability online(NetworkReachability::ReachableViaLocalAreaNetwork);
    PlayLevel(2);
    WaitForVideo();
    RunOut(true, false);
    game->RunSeconds(0.6);
    ASSERT_TRUE(Shown("Canvas/Continues_pop"));
    if (CardShown()) {
        CloseAdCard();
    }
    // Watched and closed: the next video is still loading.
    WatchVideo();
    game->Frame();
    ASSERT_TRUE(Ads()->PressClose());
    game->Frame();
    RunOut(true, false);
    game->RunSeconds(0.6);
    ASSERT_TRUE(Shown("Canvas/Continues_pop"));
    EXPECT_EQ(Man()->cc, 1) << "the watch button reset the count, so the offer sounded again";
    Click("Canvas/Continues_pop/Panel/Watch");
    EXPECT_EQ(LogCount("Reward based video ad is not ready yet"), 1);
    EXPECT_TRUE(Shown("Canvas/Continues_pop"));
}

TEST_F(ContinueOffer, ALossCheckWithinTheIntervalShowsNoFullScreenAdvertisement) {
    PlayLevel(1);
    game->RunSeconds(2.0);
    ClearLevel();
    game->RunSeconds(0.6);
    ASSERT_TRUE(CardShown());
    CloseAdCard();  // the gate now holds for 30 s
    Click("Canvas/LevelComplate_pop/Panel/Normal/Next");
    game->Frame();
    Click("Canvas/Information_pop/Panel/OK");
    game->RunSeconds(2.0);
    RunOut(true, false);
    game->RunSeconds(0.6);
    EXPECT_TRUE(Shown("Canvas/Continues_pop"));
    EXPECT_FALSE(CardShown());
}

// The service's one video object outlives the level scenes; each scene's controller lets go of
// it, so a reward after several retries reaches the live run once.
TEST_F(ContinueOffer, EachLevelSceneListensToTheVideoOnce) {
    for (int n : {3, 4, 5}) {
        EnterLevel(n);
        game->Frame();
    }
    engine::RewardBasedVideoAd& video = Ads()->RewardBasedVideo();
    EXPECT_EQ(video.OnAdRewarded.HandlerCount(), 1u);
    EXPECT_EQ(video.OnAdClosed.HandlerCount(), 1u);
    EXPECT_EQ(video.OnAdFailedToLoad.HandlerCount(), 1u);
}

}  // namespace
}  // namespace range::testing
