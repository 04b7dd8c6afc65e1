#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/services/AdRequest.h"
#include "engine/services/ServiceEvent.h"

namespace engine {

// Size of a banner in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition : uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The calls and notifications of a mobile advertising SDK that the game uses. Notifications
// come on the service's own thread; handlers must hand their work to the main thread.

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    ServiceEvent<> OnAdLoaded;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it full screen when it is loaded; otherwise nothing.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    ServiceEvent<> OnAdClosed;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

// The service's one rewarded-video object.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    ServiceEvent<> OnAdLoaded;
    ServiceEvent<std::string> OnAdFailedToLoad;  // the service's message
    ServiceEvent<> OnAdOpening;
    ServiceEvent<> OnAdStarted;
    ServiceEvent<Reward> OnAdRewarded;
    ServiceEvent<> OnAdClosed;
    ServiceEvent<> OnAdLeavingApplication;
};

class IAdvertising {
public:
    virtual ~IAdvertising() = default;
    // `onComplete` runs on the service's thread once the service is ready.
    virtual void Initialize(const std::string& appId, std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;
};

// The advertising service installed in the current runtime (a module implementing
// IAdvertising), or null.
class Advertising {
public:
    static IAdvertising* Service();
};

}  // namespace engine
