#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

// The level-select screen: shows the banner shortly after it opens, loads the level scene with
// a progress display for the level buttons, and goes home on its back button or the back key.
class Level_UI final : public engine::Component {
public:
    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::Image> loadingImg;
    engine::Ref<engine::Text> loadingText;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Called by an open level button.
    void is_play();
    void back();

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Routine ShowBannerSoon();

    engine::Ref<engine::GameObject> m_spinner;
};

}  // namespace range
