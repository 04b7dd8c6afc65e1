/*
 * Keeps a rewarded video loaded and passes its reward to the level's Ui_Man. Start subscribes to
 * the service's video object and requests the first video, and each close requests the next.
 * Handlers are wrapped by the relay so that they run on the main thread, and every subscription
 * leaves behind an undo action that OnDestroy runs.
 */
#include "game/level/AdmobController.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/Ui_Man.h"

namespace range {

engine::Ref<AdmobController> AdmobController::instance;

void AdmobController::Awake() {
    // The latest controller to wake takes the reference, which is why OnDestroy clears it only if
    // it still points to itself.
    instance = this;
}

engine::AdRequest AdmobController::BuildRequest() {
    engine::AdRequest request;
    request.AddTestDevice(engine::AdRequest::kTestDeviceSimulator)
        .AddTestDevice(engine::Application::Setting("ads.testDeviceId"))
        .AddKeyword("game")
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF");
    return request;
}

void AdmobController::Start() {
    engine::IAdvertising* ads = engine::Advertising::Service();
    if (!ads) {
        engine::Log::Warning("AdmobController: no advertising service is installed", this);
        return;
    }
    rewardBasedVideo = &ads->RewardBasedVideo();
    m_relay = std::make_unique<engine::MainThreadRelay>(engine::Runtime::Current().MainThread());
    engine::RewardBasedVideoAd* video = rewardBasedVideo;
    // Only the pointer to the text is captured, so the argument must outlive the subscription, as
    // a string literal does.
    const auto logOnly = [this](const char* line) {
        return m_relay->Wrap<>([this, line] { engine::Log::Info(line, this); });
    };
    // The events carry different argument types, so each undo is stored as a plain callable. It
    // holds the event by reference, which requires the video object to exist until OnDestroy has
    // run.
    const auto keep = [this](auto& event, auto handler) {
        const uint64_t token = event.Subscribe(std::move(handler));
        m_unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
    };
    keep(video->OnAdLoaded, logOnly("HandleRewardBasedVideoLoaded event received"));
    keep(video->OnAdFailedToLoad, m_relay->Wrap<std::string>([this](const std::string& message) {
        engine::Log::Info(
            "HandleRewardBasedVideoFailedToLoad event received with message: " + message, this);
    }));
    keep(video->OnAdOpening, logOnly("HandleRewardBasedVideoOpened event received"));
    keep(video->OnAdStarted, logOnly("HandleRewardBasedVideoStarted event received"));
    keep(video->OnAdRewarded,
         m_relay->Wrap<engine::Reward>([this](const engine::Reward&) { HandleRewarded(); }));
    keep(video->OnAdClosed, m_relay->Wrap<>([this] { HandleClosed(); }));
    keep(video->OnAdLeavingApplication,
         logOnly("HandleRewardBasedVideoLeftApplication event received"));
    // Requested last, so that the handlers are already in place when the first load succeeds or
    // fails.
    RequestRewardBasedVideo();
}

void AdmobController::RequestRewardBasedVideo() {
    if (rewardBasedVideo) {
        rewardBasedVideo->LoadAd(BuildRequest(),
                                 engine::Application::Setting("ads.rewardedUnitId"));
    }
}

void AdmobController::ShowRewardBasedVideo() {
    // A missing service and an unfinished load both end in the log line.
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
    } else {
        engine::Log::Info("Reward based video ad is not ready yet", this);
    }
}

void AdmobController::HandleRewarded() {
    // Looked up when the reward arrives rather than kept from Start, so a Ui_Man created later is
    // found; without one the reward has no effect here.
    if (Ui_Man* man = engine::FindObjectOfType<Ui_Man>()) {
        man->after_video();
    }
}

void AdmobController::HandleClosed() {
    RequestRewardBasedVideo();
    engine::Log::Info("HandleRewardBasedVideoClosed event received", this);
}

void AdmobController::OnDestroy() {
    // The handlers capture this controller while the video object belongs to the service, so the
    // subscriptions are undone before the relay is dropped.
    for (const auto& unsubscribe : m_unsubscribe) {
        unsubscribe();
    }
    m_unsubscribe.clear();
    m_relay.reset();
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

void AdmobController::Register(engine::TypeRegistry& registry) {
    registry.Component<AdmobController>("AdmobController")
        .Operation("ShowRewardBasedVideo", &AdmobController::ShowRewardBasedVideo);
}

}  // namespace range
