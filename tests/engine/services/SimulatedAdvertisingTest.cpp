/*
 * Drives simulated banners, interstitials and rewarded videos frame by frame and checks both the
 * screen state and the events. An event passes through two stages: the service raises it, on its
 * own thread or on the main thread depending on the variant, and the MainThreadRelay then runs the
 * handler on the main thread in a later frame. The journal records the second stage and
 * raisedOnMain the first. Because of the handover, tests run a frame or two more before they look
 * at the journal.
 */
#include "engine/services/SimulatedAdvertising.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/core/ProjectSettings.h"
#include "engine/services/MainThreadRelay.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// What handlers saw: the event, the frame, and whether they ran on the main thread.
struct Journal {
    struct Entry {
        std::string event;
        int frame;
        bool onMainThread;
    };
    // Takes the lock because a handler that came past the relay would run on the service thread;
    // the entry then shows that instead of racing with the test.
    void Add(std::string event) {
        std::lock_guard lock(mutex);
        entries.push_back(
            {std::move(event), Time::FrameCount(), std::this_thread::get_id() == mainThread});
    }
    // Returns a copy made under the lock, so the caller can compare it while handlers go on
    // adding.
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const auto& e : entries) {
            out.push_back(e.event);
        }
        return out;
    }
    std::vector<Entry> Entries() const {
        std::lock_guard lock(mutex);
        return entries;
    }
    // Taken when the fixture is constructed, which happens on the thread that runs the test and
    // its frames.
    std::thread::id mainThread = std::this_thread::get_id();
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

// Loads take 0.5 s, full-screen cards can be closed after 2 s, a rewarded video runs 3 s;
// frames are 0.1 s. Every case runs with the service on its own thread and without one (the
// browser build's variant): what the game sees, and when, is the same.
class SimulatedAdvertisingTest : public ::testing::TestWithParam<bool> {
protected:
    bool OwnThread() const { return GetParam(); }
    void SetUp() override { Start(1.0); }
    // Builds the game and service again with the given fill rate: 1.0 lets loads succeed, 0.0
    // makes them fail. Ads and subscriptions made before a call belong to the old service, so a
    // test that wants another rate calls this first.
    void Start(double fillRate) {
        h.reset();
        SimulatedAdsOptions o;
        o.loadDelay = 0.5;
        o.closableAfter = 2.0;
        o.rewardedLength = 3.0;
        o.fillRate = fillRate;
        o.failureMessage = "No fill for you";
        o.ownThread = OwnThread();
        HarnessOptions ho;
        ho.frameSeconds = 0.1;
        // Captures locals of this function by reference, so the setup has to run before Start()
        // returns.
        ho.setup = [&](Runtime& rt) {
            ads = &static_cast<SimulatedAdvertising&>(
                rt.AddModule(std::make_unique<SimulatedAdvertising>(o)));
        };
        h = std::make_unique<SceneHarness>(std::move(ho));
        // Comes after the harness, as it delivers through the main-thread queue of that harness's
        // runtime.
        relay = std::make_unique<MainThreadRelay>(h->Rt().MainThread());
    }
    // A handler that notes the event where the service raises it ("thread:") and where the
    // relay delivers it.
    template <typename... Args>
    std::function<void(Args...)> Note(std::string name) {
        // Two nested handlers: the inner one is run by the relay and writes the journal, the outer
        // one is run by the service and notes its thread before passing the arguments on.
        auto onMain = relay->Wrap<Args...>([this, name](Args...) { journal.Add(name); });
        return [this, name, onMain](Args... args) {
            // Once true it stays true, so a single event raised on the main thread is enough to
            // show up at the end of a test.
            raisedOnMain = raisedOnMain || std::this_thread::get_id() == journal.mainThread;
            onMain(args...);
        };
    }

    std::unique_ptr<SceneHarness> h;
    SimulatedAdvertising* ads = nullptr;
    std::unique_ptr<MainThreadRelay> relay;
    Journal journal;
    // Atomic because the service thread may write it while the test reads it.
    std::atomic<bool> raisedOnMain{false};
};

TEST_P(SimulatedAdvertisingTest, ABannerLoadsAfterTheDelayAndItsEventReachesTheMainThread) {
    auto banner = ads->CreateBanner("banner-unit", AdSize::Banner(), AdPosition::Bottom);
    banner->OnAdLoaded.Subscribe(Note<>("loaded"));
    banner->LoadAd(AdRequest{});
    const int requested = Time::FrameCount();
    // Four frames are 0.4 s, one short of the load delay of 0.5 s.
    h->RunFrames(4);
    EXPECT_FALSE(ads->Screen().AnyBannerShown());
    h->Frame();  // 0.5 s: loaded, and shown, as the SDK shows a banner that has loaded
    EXPECT_TRUE(ads->Screen().AnyBannerShown());
    EXPECT_TRUE(journal.Events().empty()) << "handed over, not yet run";
    h->Frame();
    ASSERT_EQ(journal.Entries().size(), 1u);
    // Five frames for the load and one for the relay.
    EXPECT_EQ(journal.Entries()[0].frame, requested + 6) << "the same frame on every run";
    EXPECT_TRUE(journal.Entries()[0].onMainThread);
    EXPECT_EQ(raisedOnMain, !OwnThread()) << "where the service raises its events";

    banner->Hide();
    const AdScreenState s = ads->Screen();
    // A hidden banner stays in the list with its unit and position; only Destroy() takes it out.
    ASSERT_EQ(s.banners.size(), 1u);
    EXPECT_EQ(s.banners[0].adUnitId, "banner-unit");
    EXPECT_EQ(s.banners[0].position, AdPosition::Bottom);
    EXPECT_FALSE(s.AnyBannerShown());
    banner->Show();
    EXPECT_TRUE(ads->Screen().AnyBannerShown());
    banner->Destroy();
    EXPECT_TRUE(ads->Screen().banners.empty());
}

TEST_P(SimulatedAdvertisingTest, AnInterstitialIsShownOnceAndClosesOnlyWhenClosable) {
    auto ad = ads->CreateInterstitial("full-unit");
    ad->OnAdClosed.Subscribe(Note<>("closed"));
    ad->Show();
    EXPECT_EQ(ads->Screen().card, AdScreenState::Card::None) << "not loaded: nothing";
    ad->LoadAd(AdRequest{});
    h->RunSeconds(0.5);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // Showing uses up the loaded ad, so another LoadAd() is needed before the next showing.
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(ads->Screen().card, AdScreenState::Card::Interstitial);
    EXPECT_EQ(ads->Screen().cardAdUnitId, "full-unit");
    h->RunSeconds(1.0);
    // Closable after 2 s, of which 1 s has passed; a press before that is refused and leaves the
    // card up.
    EXPECT_NEAR(ads->SecondsUntilClosable(), 1.0, 1e-6);
    EXPECT_FALSE(ads->PressClose());
    h->RunSeconds(1.0);
    EXPECT_TRUE(ads->PressClose());
    EXPECT_EQ(ads->Screen().card, AdScreenState::Card::None);
    // Leaves time for the event to be raised and then delivered.
    h->RunFrames(2);
    EXPECT_EQ(journal.Events(), std::vector<std::string>{"closed"});
    EXPECT_EQ(raisedOnMain, !OwnThread());
}

TEST_P(SimulatedAdvertisingTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    // There is one rewarded video per service, so these subscriptions hold for both showings
    // below.
    RewardBasedVideoAd& video = ads->RewardBasedVideo();
    video.OnAdLoaded.Subscribe(Note<>("loaded"));
    video.OnAdOpening.Subscribe(Note<>("opening"));
    video.OnAdStarted.Subscribe(Note<>("started"));
    video.OnAdRewarded.Subscribe(Note<Reward>("rewarded"));
    video.OnAdClosed.Subscribe(Note<>("closed"));
    video.OnAdLeavingApplication.Subscribe(Note<>("left"));

    // Closed a second into the countdown: no reward.
    video.LoadAd(AdRequest{}, "reward-unit");
    h->RunSeconds(0.6);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    h->RunSeconds(1.0);
    // One of the three seconds has run, which leaves 2.
    EXPECT_NEAR(ads->RewardCountdown(), 2.0, 1e-6);
    ads->PressAdvertisement();
    EXPECT_TRUE(ads->PressClose());
    // Longer than the 2 s that were left, so a countdown that went on after the close would pay
    // out here and be seen.
    h->RunSeconds(5.0);
    EXPECT_EQ(journal.Events(),
              (std::vector<std::string>{"loaded", "opening", "started", "left", "closed"}));

    // Watched through: the reward comes at the end of the countdown, before the close.
    video.LoadAd(AdRequest{}, "reward-unit");
    h->RunSeconds(0.6);
    video.Show();
    // 2.9 s is just short of the 3 s length, and the next 0.2 s take it past the end.
    h->RunSeconds(2.9);
    EXPECT_FALSE(ads->Screen().rewardEarned);
    h->RunSeconds(0.2);
    EXPECT_TRUE(ads->Screen().rewardEarned);
    EXPECT_TRUE(ads->PressClose());
    h->RunFrames(2);
    const auto events = journal.Events();
    // The first showing left five events, so the second one starts at index 5.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 5, events.end()),
              (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
    EXPECT_EQ(raisedOnMain, !OwnThread());
}

TEST_P(SimulatedAdvertisingTest, WithoutFillLoadsFailWithTheServiceMessage) {
    Start(0.0);
    std::string message;
    // The relay runs this on the main thread, so the plain string needs no lock.
    ads->RewardBasedVideo().OnAdFailedToLoad.Subscribe(
        relay->Wrap<std::string>([&](std::string m) { message = m; }));
    auto ad = ads->CreateInterstitial("full-unit");
    ad->LoadAd(AdRequest{});
    ads->RewardBasedVideo().LoadAd(AdRequest{}, "reward-unit");
    // Covers the 0.5 s load and the frames needed to deliver the failure.
    h->RunSeconds(1.0);
    EXPECT_EQ(message, "No fill for you");
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(ads->RewardBasedVideo().IsLoaded());
}

TEST_P(SimulatedAdvertisingTest, DeliveriesToAGoneOwnerAreDropped) {
    int closed = 0;
    auto ad = ads->CreateInterstitial("full-unit");
    // Counts on the main thread through the relay, so a plain int is enough.
    ad->OnAdClosed.Subscribe(relay->Wrap<>([&] { ++closed; }));
    ad->LoadAd(AdRequest{});
    h->RunSeconds(0.5);
    ad->Show();
    h->RunSeconds(2.0);
    ASSERT_TRUE(ads->PressClose());
    h->Frame();     // raised and handed over ...
    // Destroying the relay has to cancel calls that are already queued; otherwise the next frame
    // would run the handler and the count would be 1.
    relay.reset();  // ... but the owner is destroyed before the next frame runs it
    h->Frame();
    EXPECT_EQ(closed, 0);
}

TEST_P(SimulatedAdvertisingTest, InitialisationCompletesLaterOnTheServiceThread) {
    // The completion callback does not go through the relay and may run on the service thread,
    // hence the atomics. This one starts as true, so the variant with its own thread passes only
    // if the callback has really changed it.
    std::atomic<bool> completedOnMain{true};
    std::atomic<bool> completed{false};
    ads->Initialize("app", [&] {
        completedOnMain = std::this_thread::get_id() == journal.mainThread;
        completed = true;
    });
    EXPECT_FALSE(ads->IsInitialized());
    h->RunSeconds(0.3);
    EXPECT_TRUE(ads->IsInitialized());
    // Needed for the variant without a thread, where the starting value of completedOnMain already
    // matches the expected one.
    EXPECT_TRUE(completed);
    EXPECT_EQ(completedOnMain, !OwnThread());
}

INSTANTIATE_TEST_SUITE_P(Variants, SimulatedAdvertisingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the variants in the test list, which would otherwise be
                             // numbered.
                             return info.param ? "OwnThread" : "FrameEnd";
                         });

TEST(SimulatedAdsOptionsTest, SettingsTuneTheServiceAndBadValuesAreNamed) {
    // Only there to collect the log; the settings under test are a separate object.
    SceneHarness h;
    ProjectSettings s;
    s.values["ads.simulated.loadDelay"] = "2.5";
    s.values["ads.simulated.fillRate"] = "lots";
    s.values["ads.simulated.failureMessage"] = "Offline";
    const SimulatedAdsOptions o = SimulatedAdsOptions::FromSettings(s);
    EXPECT_DOUBLE_EQ(o.loadDelay, 2.5);
    // The text is not a number, so the rate stays at 1.0, and the other settings are still taken
    // over.
    EXPECT_DOUBLE_EQ(o.fillRate, 1.0);
    EXPECT_EQ(o.failureMessage, "Offline");
    EXPECT_TRUE(h.Log().Contains(LogLevel::Warning, "/values/ads.simulated.fillRate: 'lots'"));
}

}  // namespace
}  // namespace engine::testing
