#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// The home screen: play, leaderboard, achievements, the settings window with its three volume
// sliders, privacy, rating and sharing; the back key closes the settings window or quits. The
// music slider is saved every frame, the other two only by OK and reset.
class Home_UI final : public engine::Component {
public:
    engine::Ref<engine::GameObject> setting_pop;
    engine::Ref<engine::Slider> Slider_UI;
    engine::Ref<engine::Slider> Slider_BG;
    engine::Ref<engine::Slider> Slider_SE;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void play_game();
    void Leaderboard();
    void Achivements();
    void Setting();
    void setting_ok();
    void setting_reset();
    void Privacy();
    void Rate();
    void Share();

    static void Register(engine::TypeRegistry& registry);
};

}  // namespace range
