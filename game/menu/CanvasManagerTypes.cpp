/*
 * Passes the registry on to the canvas manager's own registration.
 */
#include "game/menu/CanvasManagerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/menu/CanvasManager.h"

namespace Korvex {

void RegisterCanvasManagerTypes(engine::TypeRegistry& registry) {
    CanvasManager::Register(registry);
}

}  // namespace Korvex
