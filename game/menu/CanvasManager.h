#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/player/FPController.h"
#include "game/weapons/IHealth.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// Where a menu scene keeps its menu and HUD interface roots, the player's controller and
// health, and the pause and activity flags, for other components to read. It does nothing
// itself.
class CanvasManager final : public engine::Component {
public:
    engine::Ref<FPController> playerController;
    bool pauseGame = false;
    bool isActive = false;
    engine::Ref<IHealth> playerHealth;

    engine::Ref<engine::GameObject> MenuCanvas() const { return menuCanvas; }
    void MenuCanvas(engine::Ref<engine::GameObject> value) { menuCanvas = std::move(value); }
    engine::Ref<engine::GameObject> HUDCanvas() const { return hudCanvas; }
    void HUDCanvas(engine::Ref<engine::GameObject> value) { hudCanvas = std::move(value); }

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Ref<engine::GameObject> menuCanvas;
    engine::Ref<engine::GameObject> hudCanvas;
};

}  // namespace Korvex
