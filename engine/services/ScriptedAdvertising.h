#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"
#include "engine/services/Advertising.h"

namespace engine {

// An advertising service for tests: it records every call ("Banner.Show", "Interstitial.LoadAd
// <unit>") and the requests, serves nothing by itself, and leaves loading and notifications to
// the test, which raises the handles' events from whichever thread it likes.
class ScriptedAdvertising final : public RuntimeModule, public IAdvertising {
public:
    class Banner;
    class Interstitial;
    class Rewarded;

    ScriptedAdvertising();
    ~ScriptedAdvertising() override;

    void Initialize(const std::string& appId, std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    std::vector<std::string> Calls() const;
    int CountOf(const std::string& call) const;
    void ClearCalls();
    std::vector<AdRequest> Requests() const;

    // The handles made so far that are not destroyed, newest last.
    std::vector<std::shared_ptr<BannerView>> Banners() const;
    std::vector<std::shared_ptr<InterstitialAd>> Interstitials() const;
    // Marks interstitials (all live ones) and the rewarded video as loaded or not.
    void SetInterstitialsLoaded(bool loaded);
    void SetRewardedLoaded(bool loaded);
    // Runs the completion handler of Initialize.
    void CompleteInitialize();

    void Record(std::string call);
    void RecordRequest(const AdRequest& request);

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<AdRequest> m_requests;
    std::vector<std::weak_ptr<Banner>> m_banners;
    std::vector<std::weak_ptr<Interstitial>> m_interstitials;
    std::unique_ptr<Rewarded> m_rewarded;
    std::function<void()> m_onInitialized;
};

}  // namespace engine
