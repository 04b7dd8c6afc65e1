/*
 * Passes the type registry on to CanvasManager, which adds its own entries there.
 */
#include "game/util/menu/CanvasManagerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/util/menu/CanvasManager.h"

namespace Korvex {

void RegisterCanvasManagerTypes(engine::TypeRegistry& registry) {
    CanvasManager::Register(registry);
}

}  // namespace Korvex
