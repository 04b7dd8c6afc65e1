/*
 * Describes the canvas manager to the type registry: its fields by member pointer, and the two
 * interface roots a second time as properties that go through their accessors.
 */
#include "game/menu/CanvasManager.h"

#include "engine/core/TypeRegistry.h"

namespace Korvex {

void CanvasManager::Register(engine::TypeRegistry& registry) {
    using Root = engine::Ref<engine::GameObject>;
    // MenuCanvas and HUDCanvas each name both a getter and a setter, so the casts choose the
    // overload; a bare member pointer would be ambiguous.
    registry.Component<CanvasManager>("CanvasManager")
        .Field("playerController", &CanvasManager::playerController)
        .Field("menuCanvas", &CanvasManager::menuCanvas)
        .Field("hudCanvas", &CanvasManager::hudCanvas)
        .Field("pauseGame", &CanvasManager::pauseGame)
        .Field("isActive", &CanvasManager::isActive)
        .Field("playerHealth", &CanvasManager::playerHealth)
        .Property("MenuCanvas",
                  static_cast<Root (CanvasManager::*)() const>(&CanvasManager::MenuCanvas),
                  static_cast<void (CanvasManager::*)(Root)>(&CanvasManager::MenuCanvas))
        .Property("HUDCanvas",
                  static_cast<Root (CanvasManager::*)() const>(&CanvasManager::HUDCanvas),
                  static_cast<void (CanvasManager::*)(Root)>(&CanvasManager::HUDCanvas));
}

}  // namespace Korvex
