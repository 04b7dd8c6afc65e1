/*
 * Owns one banner and one full-screen advertisement for the whole process and restarts the
 * advertisement interval when the latter closes. Awake settles which controller survives and fills
 * in the unit identifiers; Start then creates both advertisements and publishes the instance that
 * the static calls use. A closed full-screen advertisement is replaced by a new object, so one is
 * loading or ready for the next ShowAds.
 */
#include "game/level/AdsCotroller.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/DateTime.h"
#include "game/level/AdTimeSpan.h"

namespace range {

engine::Ref<AdsCotroller> AdsCotroller::instance;

void AdsCotroller::Awake() {
    for (AdsCotroller* other : engine::FindObjectsOfType<AdsCotroller>()) {
        // A controller already marked for destruction does not count as a rival, so a newcomer can
        // take over from it.
        if (other != this && !other->GetGameObject().IsDestroyPending()) {
            engine::Destroy(GetGameObject());
            break;
        }
    }
    if (AndroidBannerID.empty()) {
        AndroidBannerID = engine::Application::Setting("ads.bannerUnitId");
    }
    if (AndroidInterstitialID.empty()) {
        AndroidInterstitialID = engine::Application::Setting("ads.interstitialUnitId");
    }
}

void AdsCotroller::Start() {
    // A duplicate marked in Awake stops here, before it could take over the instance or create a
    // second banner.
    if (GetGameObject().IsDestroyPending()) {
        return;
    }
    engine::IAdvertising* ads = engine::Advertising::Service();
    if (ads) {
        ads->Initialize(engine::Application::Setting("ads.appId"), [] {});
    }
    engine::DontDestroyOnLoad(GetGameObject());
    // Set even when there is no service; the static calls then find null advertisements and do
    // nothing.
    instance = this;
    if (!ads) {
        engine::Log::Warning("AdsCotroller: no advertising service is installed", this);
        return;
    }
    m_relay = std::make_unique<engine::MainThreadRelay>(engine::Runtime::Current().MainThread());

    bannerView =
        ads->CreateBanner(AndroidBannerID, engine::AdSize::Banner(), engine::AdPosition::Bottom);
    // Shown only when asked for: the service shows a banner as soon as it loads.
    bannerView->OnAdLoaded.Subscribe(m_relay->Wrap<>([this] {
        if (bannerView) {
            bannerView->Hide();
        }
    }));
    // Loading starts after the subscription, so even a quick load is followed by the hide.
    bannerView->LoadAd(engine::AdRequest{});

    request = engine::AdRequest{};
    RequestInterstitial(*ads);
}

void AdsCotroller::RequestInterstitial(engine::IAdvertising& ads) {
    interstitial = ads.CreateInterstitial(AndroidInterstitialID);
    // The handler belongs to this one object, so every replacement has to be subscribed again
    // before it loads.
    interstitial->OnAdClosed.Subscribe(m_relay->Wrap<>([this] { HandleInterstitialClosed(); }));
    interstitial->LoadAd(request);
}

void AdsCotroller::HandleInterstitialClosed() {
    if (interstitial) {
        interstitial->Destroy();
        interstitial.reset();
    }
    // Without a service the pointer stays null and ShowAds does nothing, but the interval below is
    // still restarted.
    if (engine::IAdvertising* ads = engine::Advertising::Service()) {
        RequestInterstitial(*ads);
    }
    if (AdTimeSpan* gate = AdTimeSpan::Instance()) {
        gate->ResetNextReward();
    } else {
        // No gate in this scene: space the advertisements by the default interval all the same,
        // and tell the designer which scene lacks one.
        const engine::TimeSpan interval = AdTimeSpan::DefaultInterval();
        engine::Log::Warning(
            engine::Format("AdsCotroller: the scene \"{0}\" has no AdTimeSpan, so a full-screen "
                           "advertisement closed there restarts the default interval of {1} s",
                           engine::SceneManager::GetActiveScene().name, interval.TotalSeconds()),
            this);
        // Uses the same key as a gate: a close at 12:00:00 stores 12:00:30, which an AdTimeSpan in
        // a later scene will respect.
        AdTimeSpan::Store(engine::DateTime::Now().Add(interval));
    }
}

void AdsCotroller::OnDestroy() {
    m_relay.reset();
    // A duplicate never became the instance and created no advertisements, so it has nothing to
    // destroy.
    if (instance.Get() == this) {
        if (bannerView) {
            bannerView->Destroy();
        }
        if (interstitial) {
            interstitial->Destroy();
        }
    }
}

void AdsCotroller::ShowAdsBanner() {
    if (instance && instance->bannerView) {
        instance->bannerView->Show();
    }
}

void AdsCotroller::ShowAds() {
    // Asks only whether the advertisement has loaded; the interval kept by AdTimeSpan is not
    // checked here.
    if (instance && instance->interstitial && instance->interstitial->IsLoaded()) {
        instance->interstitial->Show();
    }
}

void AdsCotroller::HideAds() {
    if (instance && instance->bannerView) {
        instance->bannerView->Hide();
    }
}

void AdsCotroller::Register(engine::TypeRegistry& registry) {
    registry.Component<AdsCotroller>("AdsCotroller")
        .Field("AndroidBannerID", &AdsCotroller::AndroidBannerID)
        .Field("AndroidInterstitialID", &AdsCotroller::AndroidInterstitialID);
}

}  // namespace range
