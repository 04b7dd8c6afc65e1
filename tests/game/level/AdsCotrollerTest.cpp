#include "game/level/AdsCotroller.h"

#include <gtest/gtest.h>

#include <thread>

#include "LevelTestSupport.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/services/ScriptedAdvertising.h"
#include "engine/services/SimulatedAdvertising.h"

namespace range::testing {
namespace {

using engine::AdScreenState;

// The home scene with the simulated advertising service: loads take 0.5 s, a full-screen card
// can be closed after 1 s.
class AdsCotrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStatics();
        h = std::make_unique<engine::testing::SceneHarness>(
            LevelOptions([this](engine::Runtime& rt) {
                engine::SimulatedAdsOptions o;
                o.loadDelay = 0.5;
                o.closableAfter = 1.0;
                ads = &static_cast<engine::SimulatedAdvertising&>(
                    rt.AddModule(std::make_unique<engine::SimulatedAdvertising>(o)));
            }));
        ASSERT_TRUE(h->LoadScene("Home"));
        h->RunSeconds(1.0);  // started, banner and full-screen advertisement loaded
    }
    // What a level run's check does: a full-screen advertisement if the gate allows one.
    void GatedShow() {
        if (AdTimeSpan::Instance()->CanShowAdNow()) {
            AdsCotroller::ShowAds();
        }
    }
    bool CardShown() const { return ads->Screen().card == AdScreenState::Card::Interstitial; }
    void CloseCard() {
        h->RunSeconds(1.0);
        ASSERT_TRUE(ads->PressClose());
        h->RunFrames(2);  // the close is raised, then handled on the main thread
    }

    std::unique_ptr<engine::testing::SceneHarness> h;
    engine::SimulatedAdvertising* ads = nullptr;
};

TEST_F(AdsCotrollerTest, StartUpMakesAHiddenBannerAndLoadsAFullScreenAdvertisement) {
    AdsCotroller* c = AdsCotroller::instance.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->GetGameObject().SurvivesSceneChange());
    EXPECT_EQ(c->AndroidBannerID, "test-banner") << "from the settings";
    EXPECT_TRUE(ads->IsInitialized());
    const AdScreenState s = ads->Screen();
    ASSERT_EQ(s.banners.size(), 1u);
    EXPECT_EQ(s.banners[0].adUnitId, "test-banner");
    EXPECT_EQ(s.banners[0].position, engine::AdPosition::Bottom);
    EXPECT_EQ(s.banners[0].size, engine::AdSize::Banner());
    EXPECT_TRUE(s.banners[0].loaded);
    EXPECT_FALSE(s.AnyBannerShown()) << "hidden as soon as it loaded";
    EXPECT_TRUE(c->interstitial->IsLoaded());

    AdsCotroller::ShowAdsBanner();
    EXPECT_TRUE(ads->Screen().AnyBannerShown());
    AdsCotroller::HideAds();
    EXPECT_FALSE(ads->Screen().AnyBannerShown());
}

TEST_F(AdsCotrollerTest, AClosedAdvertisementGatesTheNextForThirtySeconds) {
    GatedShow();  // the first completion of a fresh installation
    ASSERT_TRUE(CardShown());
    CloseCard();
    const std::string stored = engine::Prefs::GetString(AdTimeSpan::NextSpinRewardTime);
    ASSERT_FALSE(stored.empty()) << "the close restarted the interval";
    // Stored when the close was handled, at the start of the frame before this one's clock.
    EXPECT_NEAR(AdTimeSpan::Instance()->TimeUntilReward().TotalSeconds(), 29.9, 1e-6);

    h->RunSeconds(1.0);  // the next one has loaded
    ASSERT_TRUE(AdsCotroller::instance->interstitial->IsLoaded());
    GatedShow();  // a loss check within the 30 s
    EXPECT_FALSE(CardShown());

    AdsCotroller::ShowAds();  // the back key of the level select ignores the gate
    EXPECT_TRUE(CardShown());
    CloseCard();
    h->RunSeconds(30.0);
    GatedShow();
    EXPECT_TRUE(CardShown());
}

TEST_F(AdsCotrollerTest, AnAdvertisementNotYetLoadedIsSkippedAndTheIntervalStands) {
    GatedShow();
    CloseCard();  // the next one is requested now and needs 0.5 s
    const std::string stored = engine::Prefs::GetString(AdTimeSpan::NextSpinRewardTime);
    AdsCotroller::ShowAds();
    EXPECT_FALSE(CardShown());
    EXPECT_EQ(engine::Prefs::GetString(AdTimeSpan::NextSpinRewardTime), stored);
}

TEST_F(AdsCotrollerTest, LaterScenesKeepTheFirstControllerAndItsAdvertisements) {
    AdsCotroller* first = AdsCotroller::instance.Get();
    engine::SceneManager::LoadScene(1);
    h->RunFrames(2);
    EXPECT_EQ(engine::FindObjectsOfType<AdsCotroller>(), std::vector<AdsCotroller*>{first});
    EXPECT_EQ(ads->Screen().banners.size(), 1u) << "the copy made no banner of its own";
    GatedShow();
    EXPECT_TRUE(CardShown());
    CloseCard();
    EXPECT_FALSE(AdTimeSpan::Instance()->CanShowAdNow()) << "the level scene's gate was used";
}

// The service's notifications arrive on another thread; the game's state changes only on the
// main thread, at the start of the next frame.
TEST(AdsCotrollerThreadTest, ACloseRaisedOnAnotherThreadIsAppliedOnTheMainThread) {
    ResetStatics();
    engine::ScriptedAdvertising* ads = nullptr;
    engine::testing::SceneHarness h(LevelOptions([&](engine::Runtime& rt) {
        ads = &static_cast<engine::ScriptedAdvertising&>(
            rt.AddModule(std::make_unique<engine::ScriptedAdvertising>()));
    }));
    ASSERT_TRUE(h.LoadScene("Home"));
    h.Frame();
    ASSERT_EQ(ads->Interstitials().size(), 1u);
    ads->SetInterstitialsLoaded(true);
    AdsCotroller::ShowAds();
    EXPECT_EQ(ads->CountOf("Interstitial.Shown"), 1);

    std::thread service([&] {
        for (const auto& banner : ads->Banners()) {
            banner->OnAdLoaded.Raise();
        }
        for (const auto& ad : ads->Interstitials()) {
            ad->OnAdClosed.Raise();
        }
    });
    service.join();
    EXPECT_EQ(ads->CountOf("Banner.Hide"), 0) << "nothing touched off the main thread";
    EXPECT_FALSE(engine::Prefs::HasKey(AdTimeSpan::NextSpinRewardTime));
    h.Frame();
    EXPECT_EQ(ads->CountOf("Banner.Hide"), 1);
    EXPECT_EQ(ads->CountOf("Interstitial.Destroy"), 1);
    EXPECT_EQ(ads->CountOf("Interstitial.LoadAd test-interstitial"), 2) << "loaded again";
    EXPECT_EQ(ads->Interstitials().size(), 1u);
    EXPECT_TRUE(engine::Prefs::HasKey(AdTimeSpan::NextSpinRewardTime));
    const auto requests = ads->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back(), engine::AdRequest{}) << "the stored plain request";
}

TEST(AdsCotrollerWithoutServiceTest, TheStaticCallsDoNothingWithoutAController) {
    ResetStatics();
    engine::testing::SceneHarness h(LevelOptions());
    AdsCotroller::ShowAdsBanner();
    AdsCotroller::ShowAds();
    AdsCotroller::HideAds();
    ASSERT_TRUE(h.LoadScene("Home"));
    h.Frame();
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "no advertising service"));
    AdsCotroller::ShowAds();
}

}  // namespace
}  // namespace range::testing
