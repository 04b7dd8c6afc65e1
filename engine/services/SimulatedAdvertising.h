#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/core/Threads.h"
#include "engine/services/Advertising.h"

namespace engine {

class ProjectSettings;

struct SimulatedAdsOptions {
    double initializeDelay = 0.3;  // seconds until Initialize completes
    double loadDelay = 1.0;        // seconds from LoadAd to loaded (or failed)
    double fillRate = 1.0;         // share of loads that succeed, 0 to 1
    std::string failureMessage = "No fill";
    double closableAfter = 3.0;   // seconds before a full-screen card can be closed
    double rewardedLength = 5.0;  // seconds a rewarded video must run to earn its reward
    uint32_t seed = 1;            // decides which loads fail
    // Raise notifications on a thread of the service's own; without one (a build without
    // threads), the frame's end raises them on the main thread, at the same frames.
    bool ownThread = kHasThreads;

    // Reads the "ads.simulated.*" settings; a bad value is reported and the default kept.
    static SimulatedAdsOptions FromSettings(const ProjectSettings& settings);
};

// What the simulated advertisements show now. An overlay draws it; tests read it.
struct AdScreenState {
    struct Banner {
        std::string adUnitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;
        bool visible = false;  // drawn only when loaded and visible
    };
    enum class Card : uint8_t { None, Interstitial, RewardedVideo };

    std::vector<Banner> banners;
    Card card = Card::None;
    std::string cardAdUnitId;
    double openedAt = 0.0;    // runtime real time
    double closableAt = 0.0;  // the close button works from then on
    double rewardAt = 0.0;    // a rewarded video earns its reward then
    bool rewardEarned = false;

    bool AnyBannerShown() const;
};

// An advertising service that serves its own advertisements: loads take `loadDelay` seconds of
// the runtime's real-time clock and succeed at `fillRate`; notifications are raised on the
// service's own thread (or, without `ownThread`, at the frame's end on the main thread; either
// way the game hands them to its main thread as a real SDK's would need). At the end of each
// frame the service's thread is brought up to the frame's time and the frame waits until it
// has raised what fell due, so a run on the simulated clock sees every notification in the
// same frame every time.
//
// Its screens are state only (Screen()); whatever draws them calls PressClose and
// PressAdvertisement for the player.
class SimulatedAdvertising final : public RuntimeModule, public IAdvertising {
public:
    explicit SimulatedAdvertising(SimulatedAdsOptions options = {});
    ~SimulatedAdvertising() override;
    SimulatedAdvertising(const SimulatedAdvertising&) = delete;
    SimulatedAdvertising& operator=(const SimulatedAdvertising&) = delete;

    void Initialize(const std::string& appId, std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    bool IsInitialized() const;
    AdScreenState Screen() const;
    // Seconds until the full-screen card may be closed (0 when it may).
    double SecondsUntilClosable() const;
    // Seconds a rewarded video still has to run for its reward (0 when earned).
    double RewardCountdown() const;
    // The player closes the full-screen card. An interstitial closes only once it is closable;
    // a rewarded video closed before its countdown ends forfeits the reward. True when closed.
    bool PressClose();
    // The player taps the advertisement: a rewarded video reports leaving the application.
    void PressAdvertisement();

    // Brings the service's thread up to `now` and waits for it; the frame loop calls it.
    void AdvanceTo(double now);
    void OnFrameEnd() override;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
    std::thread m_worker;
};

}  // namespace engine
