#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/Advertising.h"
#include "engine/services/MainThreadRelay.h"

namespace engine {
class TypeRegistry;
}

namespace range {

// Keeps one rewarded video requested for the continue offer and hands the reward to the live
// level run controller. The service notifies on its own thread; every reaction runs on the
// main thread.
class AdmobController final : public engine::Component {
public:
    static engine::Ref<AdmobController> instance;
    // The advertising service's single rewarded-video object; null without a service.
    engine::RewardBasedVideoAd* rewardBasedVideo = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows the video when it has finished loading; otherwise only logs.
    void ShowRewardBasedVideo();
    void RequestRewardBasedVideo();

    // What every request for a video carries.
    static engine::AdRequest BuildRequest();

    static void Register(engine::TypeRegistry& registry);

private:
    void HandleRewarded();
    void HandleClosed();

    std::unique_ptr<engine::MainThreadRelay> m_relay;
    // Subscriptions on the service-wide video object, dropped with this controller.
    std::vector<std::function<void()>> m_unsubscribe;
};

}  // namespace range
