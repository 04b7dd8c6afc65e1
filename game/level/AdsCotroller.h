#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/Advertising.h"
#include "engine/services/MainThreadRelay.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// The banner and the full-screen advertisement, kept for the whole process. The advertising
// service notifies on its own thread; every reaction runs on the main thread.
class AdsCotroller final : public engine::Component {
public:
    // Ad unit identifiers; the settings "ads.bannerUnitId" and "ads.interstitialUnitId" unless
    // content sets them.
    std::string AndroidBannerID;
    std::string AndroidInterstitialID;

    static engine::Ref<AdsCotroller> instance;
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::InterstitialAd> interstitial;
    engine::AdRequest request;

    static void ShowAdsBanner();
    // Shows the full-screen advertisement if it has finished loading.
    static void ShowAds();
    static void HideAds();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);

private:
    void RequestInterstitial(engine::IAdvertising& ads);
    void HandleInterstitialClosed();

    std::unique_ptr<engine::MainThreadRelay> m_relay;
};

}  // namespace range
